/*
 * Keeps a process-wide table of 32 layer names, where a name's index is its bit position in a
 * LayerMask; lookups and the default ray-cast mask follow whatever names were set last.
 */
#include "platform/core/LayerMask.h"

#include "platform/core/StaticState.h"

namespace platform {

namespace {
std::array<std::string, Layers::kCount> g_names;
const std::string g_empty;
}  // namespace

void Layers::SetNames(const std::array<std::string, kCount>& names) { g_names = names; }

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (g_names[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    return layer >= 0 && layer < kCount ? g_names[layer] : g_empty;
}

LayerMask Layers::DefaultRaycastLayers() {
    LayerMask m = LayerMask::All();
    // With the names from Reset, ignore is 2 and the mask becomes 0xfffffffb.
    if (int ignore = NameToLayer("Ignore Raycast"); ignore >= 0) m.value &= ~(1u << ignore);
    return m;
}

void Layers::Reset() {
    g_names = {};
    g_names[0] = "Default";
    g_names[1] = "TransparentFX";
    g_names[2] = "Ignore Raycast";
    g_names[4] = "Water";
    g_names[5] = "UI";
}

static StaticReset s_layersReset{&Layers::Reset};
namespace {
struct Init {
    Init() { Layers::Reset(); }
} s_init;
}  // namespace

}  // namespace platform
