#include "platform/scene/ContentFormat.h"

namespace platform {

namespace {

// A one-line array may reach this column.
constexpr size_t kLineWidth = 100;

bool Flat(const nlohmann::ordered_json& a) {
    for (const auto& x : a)
        if (!x.is_number() && !x.is_boolean() && !x.is_null()) return false;
    return true;
}

void Write(const nlohmann::ordered_json& j, int indent, size_t column, std::string& out) {
    const std::string pad(static_cast<size_t>(indent) * 2, ' ');
    const std::string inner(static_cast<size_t>(indent + 1) * 2, ' ');
    if (j.is_object()) {
        if (j.empty()) return void(out += "{}");
        out += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            const std::string key = nlohmann::ordered_json(it.key()).dump() + ": ";
            out += inner + key;
            Write(it.value(), indent + 1, inner.size() + key.size(), out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else if (j.is_array()) {
        if (j.empty()) return void(out += "[]");
        if (Flat(j)) {
            std::string line = "[";
            for (size_t i = 0; i < j.size(); ++i)
                line += (i ? ", " : "") + j[i].dump();
            line += "]";
            if (column + line.size() + 1 <= kLineWidth) return void(out += line);
        }
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += inner;
            Write(j[i], indent + 1, inner.size(), out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "]";
    } else {
        out += j.dump();
    }
}

}  // namespace

std::string FormatContent(const nlohmann::ordered_json& document) {
    std::string out;
    Write(document, 0, 0, out);
    out += "\n";
    return out;
}

}  // namespace platform
