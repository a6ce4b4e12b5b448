/*
 * Holds the parts of Fields that need no template: the path and problem list kept while reading,
 * the labels for debug views, and the codecs for boolean lists, rotations, colours and layer
 * masks. A codec that rejects a value reports it through Problem, which files it under the current
 * path. Whoever reads a nested value therefore pushes its name or index first and pops it
 * afterwards.
 */
#include "platform/core/Fields.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace platform {

// Keeps a pointer to the JSON, not a copy, so the source must outlive the returned Fields.
Fields Fields::Reader(const Json& source, RefResolver* resolver, UnknownKeys unknown) {
    return Fields(Mode::Read, &source, resolver, unknown);
}
Fields Fields::Writer() { return Fields(Mode::Write, nullptr, nullptr); }
Fields Fields::Lister() { return Fields(Mode::List, nullptr, nullptr); }

// Each entry is the full path so far, so popping one restores its parent. "_data" then "idLevel"
// gives "_data.idLevel", while "_levels" then "[2]" gives "_levels[2]" without a dot.
void Fields::PushPath(std::string_view part) {
    if (!path_.empty() && !part.empty() && part.front() != '[') {
        path_.push_back(path_.back() + "." + std::string(part));
    } else if (!path_.empty()) {
        path_.push_back(path_.back() + std::string(part));
    } else {
        path_.emplace_back(part);
    }
}

void Fields::PopPath() {
    if (!path_.empty()) path_.pop_back();
}

void Fields::Problem(std::string message) {
    problems_.push_back({path_.empty() ? std::string() : path_.back(), std::move(message)});
}

void Fields::ProblemAt(std::string_view field, std::string message) {
    PushPath(field);
    Problem(std::move(message));
    PopPath();
}

std::string EnumerationLabel(const FieldInfo& info, long long value) {
    // An exact match comes first, so a named set of several flags is shown by its own name and not
    // split up.
    for (const EnumMember& m : info.members)
        if (m.value == value) return m.name;
    if (!info.flags || value <= 0) return std::to_string(value);
    std::string label;
    long long left = value;
    for (const EnumMember& m : info.members) {
        // A power of two has one bit set: 4 & 3 is 0, but 6 & 5 is 4, so 6 is a set and is
        // skipped, or its bits would be named twice.
        const bool oneFlag = m.value > 0 && (m.value & (m.value - 1)) == 0;
        if (!oneFlag || (value & m.value) == 0) continue;
        label += (label.empty() ? "" : " | ") + std::string(m.name);
        left &= ~m.value;
    }
    // Bits without a name are added as a number: with members X = 1 and Y = 2, the value 6 reads
    // "Y | 4".
    if (left != 0) label += (label.empty() ? "" : " | ") + std::to_string(left);
    return label;
}

std::string_view FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Number: return "number";
        case FieldKind::Whole: return "whole number";
        case FieldKind::Boolean: return "boolean";
        case FieldKind::Text: return "text";
        case FieldKind::ContentPath: return "content path";
        case FieldKind::Colour: return "colour";
        case FieldKind::Enumeration: return "enumeration";
        case FieldKind::Vector2: return "vector2";
        case FieldKind::Vector3: return "vector3";
        case FieldKind::Vector4: return "vector4";
        case FieldKind::Rotation: return "rotation";
        case FieldKind::LayerMask: return "layer mask";
        case FieldKind::Reference: return "reference";
        case FieldKind::Asset: return "asset";
        case FieldKind::Template: return "template";
        case FieldKind::List: return "list";
        case FieldKind::Record: return "record";
    }
    return "?";
}

Fields& Fields::Path(std::string_view name, std::string& value) {
    (*this)(name, value);
    // The call above has just added this field as Text; its entry is the last one, and only its
    // kind changes.
    if (mode_ == Mode::List && !infos_.empty()) infos_.back().kind = FieldKind::ContentPath;
    // A field missing from the source keeps its default, which is not checked. A path that fails
    // the check is reported but stays in the value.
    if (mode_ != Mode::Read || !resolver_ || value.empty() || !source_->contains(name)) return *this;
    std::string error;
    if (!resolver_->CheckPath(value, error)) ProblemAt(name, std::move(error));
    return *this;
}

// Compares against names_, which Describe fills as it runs. ReadNested swaps in the nested object
// and an empty name list, so each record is checked against its own fields only.
void Fields::CheckUnknownKeys(std::initializer_list<std::string_view> alsoAllowed) {
    if (mode_ != Mode::Read || unknown_ == UnknownKeys::Ignore || !source_ || !source_->is_object()) return;
    for (auto it = source_->begin(); it != source_->end(); ++it) {
        const std::string& key = it.key();
        const bool known = std::find(names_.begin(), names_.end(), key) != names_.end() ||
                           std::find(alsoAllowed.begin(), alsoAllowed.end(), key) != alsoAllowed.end();
        if (!known) ProblemAt(key, "unknown field");
    }
}

namespace detail {

bool ExpectNumber(const Json& j, Fields& f) {
    if (!j.is_number()) return f.Problem("expected a number"), false;
    return true;
}

bool ReadFloats(const Json& j, float* out, int n, Fields& f) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        f.Problem("expected a list of " + std::to_string(n) + " numbers");
        return false;
    }
    // Holds at most four numbers, so n must not exceed 4. Reading here first leaves the caller's
    // value untouched when a later element is bad.
    float read[4];
    for (int i = 0; i < n; ++i) {
        std::string error;
        if (!JsonToReal(j[i], read[i], error)) {
            f.ProblemAt("[" + std::to_string(i) + "]", std::move(error));
            return false;
        }
    }
    std::copy(read, read + n, out);
    return true;
}

Json Floats(const float* v, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

}  // namespace detail

bool FieldCodec<std::vector<bool>>::Read(const Json& j, std::vector<bool>& v, Fields& f) {
    if (j.is_null()) return v.clear(), true;
    // Problem returns nothing; the comma makes the whole expression false, so reporting and
    // failing fit in one return.
    if (!j.is_array()) return f.Problem("expected a list"), false;
    std::vector<bool> out(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        f.PushPath("[" + std::to_string(i) + "]");
        bool b = false;
        // A bad element stays false and reading goes on, so one pass reports every bad element.
        // The list is replaced even when the result is false.
        if (FieldCodec<bool>::Read(j[i], b, f)) out[i] = b;
        else ok = false;
        f.PopPath();
    }
    v = std::move(out);
    return ok;
}

bool FieldCodec<Quaternion>::Read(const Json& j, Quaternion& q, Fields& f) {
    Vector3 euler;
    // Reads three floats starting at x, which relies on x, y and z lying next to each other in
    // that order.
    if (!detail::ReadFloats(j, &euler.x, 3, f)) return false;
    q = EulerDegrees(euler);
    return true;
}

Json FieldCodec<Quaternion>::Write(const Quaternion& q) {
    const Vector3 e = ToEulerDegrees(q);
    return detail::Floats(&e.x, 3);
}

bool FieldCodec<Color>::Read(const Json& j, Color& c, Fields& f) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is checked as well because sscanf ignores text after the last match.
        // "#ffcc00" gives 255, 204, 0 with alpha left at 255, stored as 1, 0.8, 0, 1.
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) return f.Problem("expected a colour like \"#ffcc00\""), false;
        c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Starts at 1 so that a list of three numbers gets full alpha.
        float v[4] = {1, 1, 1, 1};
        if (!detail::ReadFloats(j, v, static_cast<int>(j.size()), f)) return false;
        c = {v[0], v[1], v[2], v[3]};
        return true;
    }
    f.Problem("expected a colour: [r, g, b, a] or \"#rrggbb\"");
    return false;
}

Json FieldCodec<Color>::Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

bool FieldCodec<LayerMask>::Read(const Json& j, LayerMask& m, Fields& f) {
    if (j.is_number()) {
        // A mask is 32 bits, also when written signed (-1: every layer).
        int64_t bits = 0;
        std::string error;
        if (!JsonToWhole(j, bits, error)) return f.Problem(std::move(error)), false;
        // 64 bits hold both the signed and the unsigned 32-bit range. The cast below wraps a
        // negative number to the same bit pattern: -1 becomes 4294967295.
        if (bits < INT32_MIN || bits > UINT32_MAX)
            return f.Problem(detail::OutOfRange(j, std::to_string(INT32_MIN), std::to_string(UINT32_MAX))), false;
        m.value = static_cast<uint32_t>(bits);
        return true;
    }
    // Adds one named layer to the bits: layer 3 sets 1 << 3 = 8. Naming a layer twice changes
    // nothing.
    auto one = [&](const Json& name, uint32_t& bits) {
        if (!name.is_string()) return f.Problem("expected a layer name"), false;
        const int layer = Layers::NameToLayer(name.get<std::string>());
        if (layer < 0) return f.Problem("no layer is named \"" + name.get<std::string>() + "\""), false;
        bits |= 1u << layer;
        return true;
    };
    // Collected apart from m, so one unknown name leaves the old mask in place. An empty list
    // gives 0, a mask with no layers.
    uint32_t bits = 0;
    if (j.is_string()) {
        if (!one(j, bits)) return false;
    } else if (j.is_array()) {
        for (const Json& n : j)
            if (!one(n, bits)) return false;
    } else {
        return f.Problem("expected a layer name or a list of layer names"), false;
    }
    m.value = bits;
    return true;
}

}  // namespace platform
