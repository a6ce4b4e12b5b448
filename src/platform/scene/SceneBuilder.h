#pragma once
// Builds scene objects from a scene or template document. The objects stay
// dormant until woken, so a whole tree is complete (fields, references,
// nested templates) before any Awake runs.
//
// An object entry:
//   { "id": "gm", "name": "GameManager", "parent": "root", "active": true,
//     "tag": "Untagged", "layer": "Default",
//     "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//     "components": [ { "type": "GameManager", "enabled": true, ...fields } ] }
// or a template instance:
//   { "id": "lvl", "template": "templates/levels/Level01.json", "position": [...],
//     "overrides": { "<id inside>": { "active": false, "components": { "<type>": {...} } } } }
// (the root's own id inside the template names the root).
// Objects inside an instance are named "<instance id>/<inner id>" in references.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/Validation.h"

namespace platform {

class SceneBuilder : public RefResolver {
public:
    SceneBuilder(Content& content, World& world, std::string file, int sceneHandle,
                 ValidationReport& report, int depth = 0);

    // Builds every object of the document; returns the roots in order.
    std::vector<SceneObject*> Build(const Json& document);

    // Runs each component's Validate over the built objects.
    void ValidateObjects();

    // {"ref": id} and {"ref": id, "component": type} within this document,
    // assets and templates through the content.
    Object* Resolve(const Json& ref, std::string& error) override;
    bool CheckPath(std::string_view path, std::string& error) override {
        return content_.CheckPath(path, error);
    }

    const std::map<std::string, SceneObject*, std::less<>>& ids() const { return ids_; }
    // The document's content path.
    const std::string& file() const { return file_; }
    std::string IdOf(const SceneObject* o) const;

private:
    struct PendingFields {
        Object* target;
        const Json* fields;
        std::string objectId;
        std::string typeName;
    };

    SceneObject* BuildObject(const Json& entry, size_t index);
    SceneObject* BuildInstance(const Json& entry, const std::string& id);
    void ApplyObjectProperties(SceneObject& o, const Json& entry, const std::string& id);
    void AddComponents(SceneObject& o, const Json& list, const std::string& id);
    // `rootId` is the root's id inside its template: overrides may name it too.
    void QueueOverrides(SceneObject& root, const std::string& rootId, const Json& overrides,
                        const std::string& instanceId);
    void Problem(const std::string& object, const std::string& field, const std::string& message);

    Content& content_;
    World& world_;
    std::string file_;
    int sceneHandle_;
    ValidationReport& report_;
    int depth_;
    std::map<std::string, SceneObject*, std::less<>> ids_;
    std::vector<PendingFields> pending_;
};

// Instantiates a template: builds it, places its root at the world pose (or
// under `parent`, keeping the given world pose), and wakes it.
SceneObject* Instantiate(Template* source, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
SceneObject* Instantiate(Template* source, Transform* parent = nullptr);

}  // namespace platform
