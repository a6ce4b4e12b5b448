#pragma once
// Base of everything drawn: materials by slot, per-slot property blocks, an
// own material instance on demand, and world bounds for visibility.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Renderer : public Behaviour {
public:
    // The shared material of slot 0 (or null).
    Material* sharedMaterial() const;
    // The material of `slot` as drawn (shared or own instance), or null.
    Material* sharedMaterialAt(int slot) const;
    // This renderer's own copy of slot 0, made on first use, so changing it
    // leaves other renderers alone.
    Material* material();
    Material* materialAt(int slot);
    int materialCount() const { return static_cast<int>(materials_.size()); }
    void SetSharedMaterial(std::shared_ptr<Material> m, int slot = 0);

    void GetPropertyBlock(MaterialPropertyBlock& block, int slot = 0) const;
    void SetPropertyBlock(const MaterialPropertyBlock& block, int slot = 0);
    bool HasPropertyBlock(int slot = 0) const;

    // The colour drawn for a property after the block override.
    Color EffectiveColor(const std::string& property, int slot = 0) const;

    virtual Bounds bounds() const = 0;
    // A box that holds bounds() with room to spare, for renderers that have
    // one much cheaper than their bounds; visibility decides by it when it
    // can. False when there is none.
    virtual bool LooseBounds(Bounds&) const { return false; }
    bool isVisible() const { return visible_; }

    void Describe(Fields& f) override;

private:
    friend class Visibility;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> ownInstance_;
    std::vector<MaterialPropertyBlock> blocks_;
    bool visible_ = false;
};

}  // namespace platform
