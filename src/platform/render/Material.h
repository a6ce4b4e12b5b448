#pragma once
// Named shader properties: colours, vectors, numbers and a texture name.
// Shared by renderers; a renderer can make its own instance to change alone.

#include <map>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/DataAsset.h"

namespace platform {

class Material : public DataAsset {
public:
    std::string shader = "Lit";
    // Where a "Backdrop" fades to when it has no "_BottomColor": a pale lilac.
    static constexpr Color kDefaultBottomColor{0.88f, 0.84f, 0.97f, 1};

    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& c) { colors_[name] = c; }
    Vector4 GetVector(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& v) { vectors_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    bool HasProperty(const std::string& name) const;

    // "_BaseColor".
    Color color() const { return GetColor("_BaseColor"); }
    void SetColorMain(const Color& c) { SetColor("_BaseColor", c); }

    const std::string& baseMap() const { return _BaseMap; }
    // A content path to a PNG.
    void SetBaseMap(std::string path) { _BaseMap = std::move(path); }

    std::shared_ptr<Material> Instance() const;
    void Describe(Fields& f) override;

private:
    std::map<std::string, Color> colors_{{"_BaseColor", Color{1, 1, 1, 1}}};
    std::map<std::string, Vector4> vectors_{{"_BaseMap_ST", Vector4(1, 1, 0, 0)}};
    std::map<std::string, float> floats_;
    std::string _BaseMap;
};

// Per-renderer overrides of material properties, per material slot.
class MaterialPropertyBlock {
public:
    void SetColor(const std::string& name, const Color& c) { colors_[name] = c; }
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& v) { vectors_[name] = v; }
    Vector4 GetVector(const std::string& name) const;
    bool HasColor(const std::string& name) const { return colors_.contains(name); }
    bool HasVector(const std::string& name) const { return vectors_.contains(name); }
    bool isEmpty() const { return colors_.empty() && vectors_.empty(); }
    void Clear() {
        colors_.clear();
        vectors_.clear();
    }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, Vector4> vectors_;
};

}  // namespace platform
