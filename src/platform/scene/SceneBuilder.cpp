/*
 * Turns a scene or template document into a tree of dormant objects. Build makes all objects
 * first, then links parents, and reads component fields last, so that a reference may point at an
 * object listed later. A template instance is built by a nested SceneBuilder with its own ids,
 * which the outer one then takes over under the instance's id. Mistakes in the content go to the
 * shared report, and building goes on with what is usable. The Instantiate functions run the same
 * path for one template at run time, place the root and then wake it.
 */
#include "platform/scene/SceneBuilder.h"

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace platform {

namespace {
// The outermost document has depth 0 and each nested template adds one, so an instance entry met
// at depth 16 is refused. Without the limit a template that contains itself would recurse without
// end.
constexpr int kMaxTemplateDepth = 16;

// Keys an object entry may carry besides its components' fields.
const std::initializer_list<std::string_view> kObjectKeys = {
    "id", "name", "parent", "active", "tag", "layer", "position", "rotation", "scale",
    "components", "template", "overrides"};
}  // namespace

SceneBuilder::SceneBuilder(Content& content, World& world, std::string file, int sceneHandle,
                           ValidationReport& report, int depth)
    : content_(content), world_(world), file_(std::move(file)), sceneHandle_(sceneHandle),
      report_(report), depth_(depth) {}

void SceneBuilder::Problem(const std::string& object, const std::string& field,
                           const std::string& message) {
    report_.Add({file_, object, field, message});
}

std::string SceneBuilder::IdOf(const SceneObject* o) const {
    // The map is keyed by id, so finding an object's id means walking it. An object that is not in
    // it goes by its name.
    for (const auto& [id, obj] : ids_)
        if (obj == o) return id;
    return o ? o->name : "";
}

std::vector<SceneObject*> SceneBuilder::Build(const Json& document) {
    std::vector<SceneObject*> roots;
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        Problem("", "objects", "expected a list of objects");
        return roots;
    }
    const Json& objects = document["objects"];
    // Pass 1: every object (and instance), not yet parented.
    std::vector<std::pair<SceneObject*, const Json*>> built;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The pointers into the document stay good because it is const and outlives this call.
        if (SceneObject* o = BuildObject(objects[i], i)) built.emplace_back(o, &objects[i]);
    }
    // Pass 2: hierarchy, in list order, then the local poses.
    for (auto& [o, entry] : built) {
        const std::string id = IdOf(o);
        if (auto it = entry->find("parent"); it != entry->end() && !it->is_null()) {
            if (!it->is_string()) {
                Problem(id, "parent", "expected an object id");
            } else if (auto p = ids_.find(it->get<std::string>()); p == ids_.end()) {
                Problem(id, "parent", "no object with id \"" + it->get<std::string>() + "\"");
            } else if (p->second->transform().IsChildOf(&o->transform())) {
                // The wanted parent already sits below this object, so the link would close a
                // loop. If "door" was put under "frame" first, a "frame" that asks for "door" as
                // parent is refused and stays a root.
                Problem(id, "parent", "an object cannot be its own ancestor");
            } else {
                // False keeps the local pose, which ApplyObjectProperties has already set from the
                // entry as relative to the parent.
                o->transform().SetParent(&p->second->transform(), false);
            }
        }
        // An object whose parent was refused also lands here, so a bad parent id in a template can
        // give it a second root and make BuildInstance reject it.
        if (!o->transform().parent()) roots.push_back(o);
    }
    // Pass 3: fields, now that every object of the document exists.
    for (const PendingFields& p : pending_) {
        // This builder is the resolver, so references are looked up among this document's ids. A
        // nested builder has run its own pass 3 by now, which is why values queued here land on
        // top of the template's.
        Fields f = Fields::Reader(*p.fields, this);
        p.target->Describe(f);
        // These two keys are handled where the component is queued and are not among its described
        // fields, so they must not count as unknown.
        if (!p.typeName.empty()) f.CheckUnknownKeys({"type", "enabled"});
        for (const auto& fp : f.problems())
            Problem(p.objectId, p.typeName.empty() ? fp.field : p.typeName + "." + fp.field, fp.message);
    }
    pending_.clear();
    return roots;
}

SceneObject* SceneBuilder::BuildObject(const Json& entry, size_t index) {
    const std::string where = "objects[" + std::to_string(index) + "]";
    if (!entry.is_object()) {
        Problem(where, "", "expected an object");
        return nullptr;
    }
    std::string id;
    if (auto it = entry.find("id"); it != entry.end() && it->is_string()) {
        id = it->get<std::string>();
    } else if (auto n = entry.find("name"); n != entry.end() && n->is_string()) {
        id = n->get<std::string>();
    } else {
        // Last resort when there is neither an id nor a name: the third entry is then called
        // "objects[2]".
        id = where;
    }
    if (id.find('/') != std::string::npos) {
        // The slash separates an instance's id from the ids inside it, so a plain id containing
        // one could be mistaken for such a path.
        Problem(id, "id", "an id may not contain '/'");
    }
    if (ids_.contains(id)) {
        Problem(id, "id", "the id is used twice in this file");
        // The later object gets a distinct key, for example "gm#4" for a second "gm" at index 4,
        // so references to "gm" still reach the first.
        id = id + "#" + std::to_string(index);
    }
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
            Problem(id, it.key(), "unknown object property");
    }

    SceneObject* o = nullptr;
    if (entry.contains("template")) {
        o = BuildInstance(entry, id);
        if (!o) return nullptr;
    } else {
        // The id doubles as the initial name and remains the name if the entry gives none.
        o = world_.CreateObject(id, nullptr, sceneHandle_);
        ids_[id] = o;
        if (auto it = entry.find("components"); it != entry.end()) AddComponents(*o, *it, id);
        if (entry.contains("overrides")) Problem(id, "overrides", "only a template instance has overrides");
    }
    // For an instance this works on the template's root, so properties the entry leaves out keep
    // the template's values.
    ApplyObjectProperties(*o, entry, id);
    return o;
}

SceneObject* SceneBuilder::BuildInstance(const Json& entry, const std::string& id) {
    const Json& ref = entry["template"];
    if (!ref.is_string()) {
        Problem(id, "template", "expected a template path");
        return nullptr;
    }
    if (depth_ >= kMaxTemplateDepth) {
        Problem(id, "template", "templates nest too deep (a template that contains itself?)");
        return nullptr;
    }
    std::string error;
    Template* t = content_.LoadTemplate(ref.get<std::string>(), error);
    if (!t) {
        Problem(id, "template", ref.get<std::string>() + ": " + error);
        return nullptr;
    }
    // World, scene handle and report are shared, but the ids are separate: two instances of one
    // template do not clash, and a template cannot refer to objects of the document that uses it.
    SceneBuilder inner(content_, world_, t->path(), sceneHandle_, report_, depth_ + 1);
    std::vector<SceneObject*> roots = inner.Build(t->document());
    if (roots.size() != 1) {
        Problem(id, "template", t->path() + ": a template needs exactly one root object, it has " +
                                    std::to_string(roots.size()));
        // The rejected objects already exist in the world, so they have to be destroyed here or
        // they would stay behind.
        for (SceneObject* r : roots) world_.DestroyImmediate(r);
        return nullptr;
    }
    SceneObject* root = roots.front();
    ids_[id] = root;
    // For an instance "lvl", an inner "door" becomes "lvl/door", and a "hinge" in a template
    // nested at that door becomes "lvl/door/hinge". The root is known as "lvl" alone.
    for (const auto& [innerId, obj] : inner.ids_)
        if (obj != root) ids_[id + "/" + innerId] = obj;
    if (auto it = entry.find("components"); it != entry.end()) AddComponents(*root, *it, id);
    if (auto it = entry.find("overrides"); it != entry.end())
        QueueOverrides(*root, inner.IdOf(root), *it, id);
    return root;
}

void SceneBuilder::ApplyObjectProperties(SceneObject& o, const Json& entry, const std::string& id) {
    Fields f = Fields::Reader(entry, this);
    // Each value starts from the object's current state, so a key that is absent changes nothing.
    // Overrides depend on this.
    std::string name = o.name;
    std::string layerName;
    bool active = o.activeSelf();
    Vector3 position = o.transform().localPosition();
    Quaternion rotation = o.transform().localRotation();
    Vector3 scale = o.transform().localScale();
    f("name", name)("active", active)("tag", o.tag)("position", position)("rotation", rotation)(
        "scale", scale);
    if (auto it = entry.find("layer"); it != entry.end()) {
        int layer = -1;
        std::string ignored;
        // A layer may be given as a number from 0 to 31 or as a name. Names are looked up in the
        // Layers table, which ProjectSettings::Apply fills.
        if (JsonToWhole(*it, layer, ignored) && layer >= 0 && layer < 32) {
            o.layer = layer;
        } else if (it->is_string() && Layers::NameToLayer(it->get<std::string>()) >= 0) {
            o.layer = Layers::NameToLayer(it->get<std::string>());
        } else {
            Problem(id, "layer", "no layer " + it->dump());
        }
    }
    for (const auto& p : f.problems()) Problem(id, p.field, p.message);
    if (!content_.project().HasTag(o.tag)) Problem(id, "tag", "\"" + o.tag + "\" is not a project tag");
    o.name = name;
    o.SetActive(active);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalRotation(rotation);
    o.transform().SetLocalScale(scale);
}

void SceneBuilder::AddComponents(SceneObject& o, const Json& list, const std::string& id) {
    if (!list.is_array()) {
        Problem(id, "components", "expected a list of components");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        const std::string field = "components[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Problem(id, field, "a component needs a \"type\"");
            continue;
        }
        const std::string type = c["type"].get<std::string>();
        const Registry::Entry* e = Registry::Find(type);
        if (!e || e->kind != Registry::Kind::Component) {
            Problem(id, field, "\"" + type + "\" is not a known component type");
            continue;
        }
        auto object = e->create();
        // The kind check above makes this cast valid, since the Add template gives that kind only
        // to types derived from Component.
        auto* component = static_cast<Component*>(object.release());
        o.AddComponent(std::unique_ptr<Component>(component));
        if (auto en = c.find("enabled"); en != c.end()) {
            auto* b = dynamic_cast<Behaviour*>(component);
            if (b && en->is_boolean()) {
                b->SetEnabled(en->get<bool>());  // dormant: no life-cycle call yet
            } else {
                Problem(id, field + ".enabled", "expected true or false on a behaviour");
            }
        }
        // Only queued: the fields may refer to objects that are not built yet. The raw pointer is
        // for that later read, as the object now owns the component.
        pending_.push_back({component, &c, id, type});
    }
}

void SceneBuilder::QueueOverrides(SceneObject& root, const std::string& rootId,
                                  const Json& overrides, const std::string& instanceId) {
    if (!overrides.is_object()) {
        Problem(instanceId, "overrides", "expected an object keyed by ids inside the template");
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string key = it.key();
        SceneObject* target = nullptr;
        // The key is an id as written inside the template: "door" under instance "lvl" finds
        // "lvl/door", and "door/hinge" reaches into a nested instance.
        if (auto found = ids_.find(instanceId + "/" + key); found != ids_.end()) target = found->second;
        // The root goes by the instance's own id in references, but a device
        // wired by its level (a button's targets) is overridden at its root.
        if (!target && key == rootId) target = &root;
        if (!target) {
            Problem(instanceId, "overrides." + key, "no object \"" + key + "\" inside the template");
            continue;
        }
        const Json& o = it.value();
        if (!o.is_object()) {
            Problem(instanceId, "overrides." + key, "expected an object");
            continue;
        }
        // Object properties take effect at once, while component fields wait for pass 3.
        ApplyObjectProperties(*target, o, instanceId + "/" + key);
        if (auto comps = o.find("components"); comps != o.end()) {
            if (!comps->is_object()) {
                Problem(instanceId, "overrides." + key + ".components", "expected an object keyed by type");
                continue;
            }
            for (auto c = comps->begin(); c != comps->end(); ++c) {
                Component* component = nullptr;
                for (const auto& owned : target->components())
                    if (Registry::NameOf(*owned) == c.key()) component = owned.get();
                if (!component) {
                    Problem(instanceId + "/" + key, "components." + c.key(), "the object has no such component");
                    continue;
                }
                if (auto en = c->find("enabled"); en != c->end())
                    if (auto* b = dynamic_cast<Behaviour*>(component); b && en->is_boolean())
                        b->SetEnabled(en->get<bool>());
                // Queued after the components the instance itself adds, so an override is read
                // later and wins over their values. Its references use the ids of the document
                // that holds the instance, not those of the template.
                pending_.push_back({component, &c.value(), instanceId + "/" + key, c.key()});
            }
        }
    }
}

Object* SceneBuilder::Resolve(const Json& ref, std::string& error) {
    auto it = ref.find("ref");
    // Anything without a "ref" key is not an object of this document and is left to the content.
    if (it == ref.end()) return content_.Resolve(ref, error);
    if (!it->is_string()) {
        error = "expected {\"ref\": id}";
        return nullptr;
    }
    const std::string id = it->get<std::string>();
    auto found = ids_.find(id);
    if (found == ids_.end()) {
        error = "no object with id \"" + id + "\" in this file";
        return nullptr;
    }
    SceneObject* o = found->second;
    auto comp = ref.find("component");
    if (comp == ref.end()) return o;
    if (!comp->is_string()) {
        error = "expected a component type name";
        return nullptr;
    }
    const std::string type = comp->get<std::string>();
    // The transform is held apart from the component list, so the search below is not used for it.
    if (type == "Transform") return &o->transform();
    for (const auto& c : o->components())
        if (Registry::NameOf(*c) == type) return c.get();
    error = "object \"" + id + "\" has no component " + type;
    return nullptr;
}

void SceneBuilder::ValidateObjects() {
    for (const auto& [id, o] : ids_) {
        for (const auto& c : o->components()) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                ValidationReport local;
                // A fresh report for each behaviour carries the file and object id, so Validate
                // does not need to know where its object came from.
                local.SetContext(file_, id);
                b->Validate(local);
                report_.Append(local);
            }
        }
    }
}

namespace {
// Builds a template's tree, dormant; null (with an error line) when it has no
// single root.
SceneObject* BuildTemplate(Template* source) {
    if (!source) {
        Log::Error("Instantiate: no template given");
        return nullptr;
    }
    Content& content = Content::Get();
    World& world = World::Get();
    ValidationReport report;
    const int scene = SceneManager::Exists() ? SceneManager::Get().activeHandle() : 0;
    SceneBuilder builder(content, world, source->path(), scene, report);
    std::vector<SceneObject*> roots = builder.Build(source->document());
    // Content problems are reported but do not stop the instantiation; only a wrong number of
    // roots does.
    for (const auto& p : report.problems()) content.Report(p);
    if (roots.size() != 1) {
        Log::Error("Instantiate: {} needs exactly one root object", source->path());
        for (SceneObject* r : roots) world.DestroyImmediate(r);
        return nullptr;
    }
    return roots.front();
}
}  // namespace

SceneObject* Instantiate(Template* source, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    SceneObject* root = BuildTemplate(source);
    if (!root) return nullptr;
    // Parenting comes before the pose, so that position and rotation hold in world space whatever
    // the parent's own pose is. Waking comes last, so Awake sees the final place.
    if (parent) root->transform().SetParent(parent, false);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    World::Get().Wake(root);
    return root;
}

SceneObject* Instantiate(Template* source, Transform* parent) {
    // Keeps the template's own local pose, under the parent if there is one.
    SceneObject* root = BuildTemplate(source);
    if (!root) return nullptr;
    if (parent) root->transform().SetParent(parent, false);
    World::Get().Wake(root);
    return root;
}

}  // namespace platform
