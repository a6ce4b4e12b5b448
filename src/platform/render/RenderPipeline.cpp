/*
 * Keeps one program-wide list of named overlay callbacks, sorted when one is added, so that
 * drawing just walks it.
 */
#include "platform/render/RenderPipeline.h"

#include <algorithm>

namespace platform {

std::vector<RenderPipeline::Entry>& RenderPipeline::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

void RenderPipeline::AddOverlay(std::string name, int order, Overlay draw) {
    // Removing first turns a repeated name into a replacement. The stable sort keeps overlays of
    // equal order in the order they were added.
    RemoveOverlay(name);
    auto& e = Entries();
    e.push_back({std::move(name), order, std::move(draw)});
    std::stable_sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

void RenderPipeline::RemoveOverlay(const std::string& name) {
    std::erase_if(Entries(), [&](const Entry& e) { return e.name == name; });
}

void RenderPipeline::DrawOverlays(int width, int height) {
    for (const Entry& e : Entries()) e.draw(width, height);
}

}  // namespace platform
