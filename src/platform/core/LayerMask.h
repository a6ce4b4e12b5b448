#pragma once
// Physics layers (0..31) by name, and masks of them. The names come from the
// project settings.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct LayerMask {
    uint32_t value = 0;

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    static LayerMask All() { return {0xffffffffu}; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

class Layers {
public:
    static constexpr int kCount = 32;
    static void SetNames(const std::array<std::string, kCount>& names);
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Every layer except "Ignore Raycast" (the default for ray casts).
    static LayerMask DefaultRaycastLayers();
    static void Reset();
};

}  // namespace platform
