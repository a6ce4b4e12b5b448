#pragma once
// The one way content files are written: 2-space indent, keys in document
// order, an array of only numbers, booleans and nulls on one line when it
// fits, other arrays and objects expanded ({} and [] when empty), a final
// newline. Editors and `gloop fmt` both write through it, so a diff shows
// only what changed.

#include <string>

#include <nlohmann/json.hpp>

namespace platform {

std::string FormatContent(const nlohmann::ordered_json& document);

}  // namespace platform
