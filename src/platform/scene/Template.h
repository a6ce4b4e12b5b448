#pragma once
// An authored tree of scene objects (content/templates/...), instantiated at
// run time. Nested templates appear as instances with field overrides.

#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"

namespace platform {

class Template : public Object {
public:
    // References to templates are written {"template": path}.
    static constexpr FieldKind kReferenceKind = FieldKind::Template;
    Template(std::string path, const Json* document) : path_(std::move(path)), document_(document) {
        name = path_;
    }
    const std::string& path() const { return path_; }
    const Json& document() const { return *document_; }

private:
    friend class Content;  // points it at a reloaded document
    std::string path_;
    const Json* document_;  // owned by the content cache
};

}  // namespace platform
