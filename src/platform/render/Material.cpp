/*
 * Looks up named shader properties in one map per value type, and copies or serialises whole
 * materials. A name that is not in its map reads as zero instead of failing, so a caller that must
 * tell a missing property from a zero one asks HasProperty or HasColor first. Describe works in
 * both directions through one Fields object: current values go into locals, the locals pass
 * through it, and they are stored back only when reading.
 */
#include "platform/render/Material.h"

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

namespace platform {

Color Material::GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

Vector4 Material::GetVector(const std::string& name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vector4(0) : it->second;
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(const std::string& name) const {
    return colors_.contains(name) || vectors_.contains(name) || floats_.contains(name) ||
           (name == "_BaseMap" && !_BaseMap.empty());
}

// The maps are copied by value, so setting a property on the new material leaves the source as it
// was.
std::shared_ptr<Material> Material::Instance() const {
    auto m = std::make_shared<Material>();
    m->name = name + " (Instance)";
    m->shader = shader;
    m->colors_ = colors_;
    m->vectors_ = vectors_;
    m->floats_ = floats_;
    m->_BaseMap = _BaseMap;
    return m;
}

void Material::Describe(Fields& f) {
    Color base = color();
    Vector4 st = GetVector("_BaseMap_ST");
    float smoothness = GetFloat("_Smoothness");
    float rim = GetFloat("_Rim");
    // Width of the darker outline along a block's edges, in world units.
    float bevel = GetFloat("_Bevel");
    // A backdrop fades from its colour at the top to this one at the bottom.
    Color bottom = HasProperty("_BottomColor") ? GetColor("_BottomColor") : kDefaultBottomColor;
    f("shader", shader)("_BaseColor", base)
        .Path("_BaseMap", _BaseMap)("_BaseMap_ST", st)("_Smoothness", smoothness)("_Rim", rim)(
            "_Bevel", bevel);
    if (shader == "Backdrop") f("_BottomColor", bottom);
    // The locals are copies, so without this step the values read would be lost. It also adds
    // entries for "_Smoothness", "_Rim" and "_Bevel", so HasProperty is true for them afterwards
    // even when they are zero.
    if (f.mode() == Fields::Mode::Read) {
        SetColorMain(base);
        SetVector("_BaseMap_ST", st);
        SetFloat("_Smoothness", smoothness);
        SetFloat("_Rim", rim);
        SetFloat("_Bevel", bevel);
        if (shader == "Backdrop") SetColor("_BottomColor", bottom);
    }
}

Color MaterialPropertyBlock::GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

Vector4 MaterialPropertyBlock::GetVector(const std::string& name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vector4(0) : it->second;
}

GLOOP_REGISTER(Material, "Material");

}  // namespace platform
