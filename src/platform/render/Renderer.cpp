/*
 * Keeps materials and property blocks by slot and works out the colour that is drawn. materials_
 * and ownInstance_ change size together, so one slot number fits both, while blocks_ has its own
 * length. Reads outside the range give null or a default; writes grow the arrays and ignore
 * negative slots.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Fields.h"

namespace platform {

Material* Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }

Material* Renderer::sharedMaterialAt(int slot) const {
    return slot >= 0 && slot < static_cast<int>(materials_.size()) ? materials_[slot].get() : nullptr;
}

Material* Renderer::material() { return materialAt(0); }

Material* Renderer::materialAt(int slot) {
    if (slot < 0) return nullptr;
    if (slot >= static_cast<int>(materials_.size())) {
        materials_.resize(slot + 1);
        ownInstance_.resize(slot + 1, false);
    }
    // Copies a shared material once; later calls return the same copy. An empty slot gets a
    // default material instead of null.
    if (!ownInstance_[slot]) {
        materials_[slot] = materials_[slot] ? materials_[slot]->Instance() : std::make_shared<Material>();
        ownInstance_[slot] = true;
    }
    return materials_[slot].get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m, int slot) {
    if (slot < 0) return;
    if (slot >= static_cast<int>(materials_.size())) {
        materials_.resize(slot + 1);
        ownInstance_.resize(slot + 1, false);
    }
    materials_[slot] = std::move(m);
    // Clearing the flag makes the next materialAt copy this material, not edit the shared one in
    // place.
    ownInstance_[slot] = false;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block, int slot) const {
    block = slot >= 0 && slot < static_cast<int>(blocks_.size()) ? blocks_[slot] : MaterialPropertyBlock{};
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int slot) {
    if (slot < 0) return;
    if (slot >= static_cast<int>(blocks_.size())) blocks_.resize(slot + 1);
    blocks_[slot] = block;
}

bool Renderer::HasPropertyBlock(int slot) const {
    return slot >= 0 && slot < static_cast<int>(blocks_.size()) && !blocks_[slot].isEmpty();
}

// The block wins over the material, and the material over white. White needs an empty slot: a
// material that lacks the property gives its own zero colour.
Color Renderer::EffectiveColor(const std::string& property, int slot) const {
    if (slot >= 0 && slot < static_cast<int>(blocks_.size()) && blocks_[slot].HasColor(property))
        return blocks_[slot].GetColor(property);
    if (slot >= 0 && slot < static_cast<int>(materials_.size()) && materials_[slot])
        return materials_[slot]->GetColor(property);
    return Color{1, 1, 1, 1};
}

void Renderer::Describe(Fields& f) {
    // Authored materials are shared assets; the renderer keeps shared
    // pointers to copies owned by the content cache.
    std::vector<Ref<Material>> authored;
    for (const auto& m : materials_) authored.emplace_back(m.get());
    f("materials", authored);
    if (f.mode() == Fields::Mode::Read) {
        // Reading drops private instances along with the shared materials, but leaves the property
        // blocks as they are.
        materials_.clear();
        ownInstance_.clear();
        for (const auto& r : authored) {
            // Not owned: the content keeps the asset alive for the run.
            materials_.push_back(r ? std::shared_ptr<Material>(std::shared_ptr<Material>{}, r.get()) : nullptr);
            ownInstance_.push_back(false);
        }
    }
}

}  // namespace platform
