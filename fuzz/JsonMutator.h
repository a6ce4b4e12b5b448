#pragma once
// Mutations that keep a JSON document a document. Most byte-level changes of
// a JSON file are no JSON at all, so the loaders' own rules (ranges, types,
// kept keys) would only be reached by luck. Half the time a document that
// parses gets one value replaced, by a number at the edge of a type, a
// number no double holds, or a value of another kind; otherwise libFuzzer's
// own mutations run, which also find what is wrong in parsing. Numbers
// beyond a double are written as 1e400.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

namespace json_mutator {

using Json = nlohmann::json;

// Stands in for a number that no Json value can hold; replaced in the text.
constexpr std::string_view kBeyondDouble =
    "\x01"
    "beyond-double"
    "\x01";

inline Json Replacement(std::minstd_rand& rng, const Json& old) {
    const Json edges[] = {
        2147483647,
        2147483648u,
        -2147483648LL,
        -2147483649LL,
        4294967296u,
        9223372036854775807LL,
        9223372036854775808u,
        18446744073709551615u,
        -9223372036854775807LL - 1,
        1e39,
        3.5e38,
        -1e30,
        1.5,
        1e-45,
        0,
        -1,
    };
    switch (rng() % 8) {
        case 0:
        case 1:
        case 2:
            return edges[rng() % std::size(edges)];
        case 3:
            return std::string(kBeyondDouble);
        case 4: {
            const Json others[] = {nullptr, true, "", Json::array(), Json::object()};
            return others[rng() % std::size(others)];
        }
        case 5:
            // A list with one item twice, an object without one of its keys.
            if (old.is_array() && !old.empty()) {
                Json grown = old;
                grown.push_back(old[rng() % old.size()]);
                return grown;
            }
            if (old.is_object() && !old.empty()) {
                Json grown = old;
                grown.erase(std::next(grown.begin(), rng() % grown.size()).key());
                return grown;
            }
            return Json::array({old});
        case 6:
            if (old.is_number()) return old.get<double>() * 1e20;
            return Json::array({old, old});
        default:
            return old.is_number() ? Json(-old.get<double>()) : Json(1);
    }
}

}  // namespace json_mutator

// Mutates the document after the first `keep` bytes (a header that must
// stay as it is) in place; returns the new size, at most `maxSize`.
inline size_t MutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned seed,
                         size_t keep = 0) {
    using namespace json_mutator;
    std::minstd_rand rng(seed);
    auto bytes = [&] { return LLVMFuzzerMutate(data + keep, size - keep, maxSize - keep) + keep; };
    if (keep > size || keep >= maxSize) return size;
    if (rng() % 2 == 0) return bytes();

    Json doc;
    try {
        doc =
            Json::parse(std::string_view(reinterpret_cast<const char*>(data) + keep, size - keep));
    } catch (const std::exception&) {
        return bytes();
    }
    // Every value of the document, the whole one too, found without recursion.
    std::vector<Json*> values{&doc};
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]->is_structured())
            for (Json& child : *values[i])
                values.push_back(&child);
    Json& target = *values[rng() % values.size()];
    target = Replacement(rng, target);

    std::string text = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
    const std::string placeholder = Json(std::string(kBeyondDouble)).dump();
    for (size_t at; (at = text.find(placeholder)) != std::string::npos;)
        text.replace(at, placeholder.size(), "1e400");
    if (keep + text.size() > maxSize) return bytes();
    std::memcpy(data + keep, text.data(), text.size());
    return keep + text.size();
}

}  // namespace fuzz
