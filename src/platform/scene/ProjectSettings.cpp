/*
 * Fills the project settings from JSON, checks them and derives the layer collision matrix that
 * CollisionMask serves. Load gathers problems instead of stopping at the first one, so a faulty
 * file still gives a full list of complaints. Apply is a separate step that hands the layer names
 * to the global Layers table, and it relies on Load having filled them.
 */
#include "platform/scene/ProjectSettings.h"

#include <algorithm>

namespace platform {

void ProjectSettings::Load(const Json& j, std::vector<FieldProblem>& problems) {
    problems = ReadRecord(j, *this);
    if (layers.size() != 32) {
        problems.push_back({"layers", "expected 32 layer names (\"\" for an unused layer), found " +
                                          std::to_string(layers.size())});
        // Cut or padded to 32, so that every index found below fits a matrix row and a bit of a
        // uint32_t.
        layers.resize(32);
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].empty()) continue;
        for (size_t k = 0; k < i; ++k)
            if (layers[k] == layers[i])
                problems.push_back({"layers[" + std::to_string(i) + "]",
                                    "the layer name \"" + layers[i] + "\" is used twice"});
    }
    matrix_.fill(0xffffffffu);
    for (size_t p = 0; p < ignoredLayerPairs.size(); ++p) {
        const auto& pair = ignoredLayerPairs[p];
        const std::string field = "ignoredLayerPairs[" + std::to_string(p) + "]";
        if (pair.size() != 2) {
            problems.push_back({field, "expected two layer names"});
            continue;
        }
        auto index = [&](const std::string& n) {
            auto it = std::find(layers.begin(), layers.end(), n);
            return n.empty() || it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
        };
        const int a = index(pair[0]), b = index(pair[1]);
        if (a < 0 || b < 0) {
            problems.push_back({field, "no layer is named \"" + (a < 0 ? pair[0] : pair[1]) + "\""});
            continue;
        }
        // Both rows are cleared to keep the matrix symmetric: for layers 3 and 5, row 3 loses bit
        // 5 (0x20) and row 5 loses bit 3 (0x08).
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
    if (physics.fixedDeltaTime <= 0)
        problems.push_back({"physics.fixedDeltaTime", "must be greater than 0"});
    if (screen.width <= 0 || screen.height <= 0)
        problems.push_back({"screen", "the window size must be positive"});
}

void ProjectSettings::Apply() const {
    std::array<std::string, Layers::kCount> names;
    for (size_t i = 0; i < names.size() && i < layers.size(); ++i) names[i] = layers[i];
    Layers::SetNames(names);
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace platform
