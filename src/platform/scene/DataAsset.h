#pragma once
// Authored data objects that live for the whole run. Loaded once, on first
// reference, then woken.

#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"

namespace platform {

class ValidationReport;

class DataAsset : public Object {
public:
    // References to assets are written {"asset": path}.
    static constexpr FieldKind kReferenceKind = FieldKind::Asset;
    // The wake step, run once when the asset has been loaded.
    virtual void OnAwake() {}
    // The content check: report problems with the authored values.
    virtual void Validate(ValidationReport&) {}

    // Content path ("assets/GameSettings.json").
    const std::string& assetPath() const { return assetPath_; }

private:
    friend class Content;
    std::string assetPath_;
};

}  // namespace platform
