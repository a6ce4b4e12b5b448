/*
 * Turns the exception being handled into one line in the error log. The guards in the header call
 * ReportThrown from their catch blocks; it rethrows to learn the message, then asks ObjectPath
 * where the object sits and TypeNameOf what it is. The type name comes from the namer set by
 * SetTypeNamer, or from the C++ type when there is none or it answers with an empty name.
 */
#include "platform/core/CallGuard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {
TypeNamer g_typeNamer = nullptr;

// Null for an object that is none of the three kinds, and for a component not attached to a scene
// object; ObjectPath then falls back to the object's own name.
const SceneObject* SceneObjectOf(const Object& object) {
    if (auto* o = dynamic_cast<const SceneObject*>(&object)) return o;
    if (auto* c = dynamic_cast<const Component*>(&object)) return c->gameObject();
    if (auto* t = dynamic_cast<const Transform*>(&object)) return t->gameObject();
    return nullptr;
}

std::string Demangled(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> raw(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && raw ? raw.get() : type.name();
    // Test and file-local types: the namespace says nothing to the reader.
    for (const std::string_view noise : {"(anonymous namespace)::", "platform::"}) {
        // The search resumes at the place of the cut, because the rest of the name has moved
        // there. "platform::(anonymous namespace)::Door" becomes "platform::Door", then "Door".
        for (size_t at = name.find(noise); at != std::string::npos; at = name.find(noise, at))
            name.erase(at, noise.size());
    }
    return name;
}
}  // namespace

void SetTypeNamer(TypeNamer namer) {
    g_typeNamer = namer;
}

std::string ObjectPath(const Object& object) {
    const SceneObject* o = SceneObjectOf(object);
    if (!o) return object.name;
    std::vector<const SceneObject*> chain;
    // Walks from the object up to its root, so the names are joined in reverse afterwards.
    for (const Transform* t = &o->transform(); t; t = t->parent())
        chain.push_back(t->gameObject());
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name;
    }
    return path;
}

std::string TypeNameOf(const Object& object) {
    if (g_typeNamer) {
        const std::string_view registered = g_typeNamer(object);
        if (!registered.empty()) return std::string(registered);
    }
    // Object is polymorphic, so typeid gives the type of the actual object, not Object.
    return Demangled(typeid(object));
}

void detail::ReportThrown(const Object* who, std::string_view call,
                          std::string_view about) noexcept {
    // The function is noexcept: an exception escaping while the line is built would end the
    // program, so the outer try swallows it.
    try {
        std::string what;
        try {
            // Rethrows the exception being handled to get at its type. Outside a catch block there
            // is none, and a bare throw would call std::terminate.
            throw;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
            what = "unknown exception";
        }
        std::string line;
        std::string type;
        if (who) {
            line = ObjectPath(*who) + ": ";
            // A scene object's own type tells nothing; a component's does.
            if (!dynamic_cast<const SceneObject*>(who) && !dynamic_cast<const Transform*>(who))
                type = TypeNameOf(*who);
        }
        // With a type "Door" and the call "Update" the line reads "Level01/Door: Door.Update
        // threw: ..."; with no object and no call it starts "An event callback threw: ...".
        if (call.empty()) {
            line += !type.empty() ? type + " event callback"
                    : who         ? "an event callback"
                                  : "An event callback";
        } else {
            line += type.empty() ? std::string(call) : type + "." + std::string(call);
            if (!about.empty()) line += fmt::format("(\"{}\")", about);
        }
        line += " threw: " + what;
        Log::Error(line);
    } catch (...) {
        // Out of memory or a broken log: the call has ended either way.
    }
}

}  // namespace platform
