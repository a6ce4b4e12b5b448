/*
 * Moves a thing's children under a new object, then scales that object by its age until it is
 * destroyed. The factor is set as the whole local scale, so it works on the pop object and never
 * on the children's own scales.
 */
#include "fx/Pop.h"

#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace fx {

Pop* Pop::Take(platform::SceneObject& thing) {
    platform::Transform& from = thing.transform();
    if (from.childCount() == 0) return nullptr;
    platform::World& world = platform::World::Get();
    platform::SceneObject* pop = world.CreateObject(thing.name + " pop", from.parent());
    pop->transform().SetPosition(from.position());
    pop->transform().SetRotation(from.rotation());
    Pop* p = pop->AddComponent<Pop>();
    // Copied first, because SetParent changes the child list being walked.
    const std::vector<platform::Transform*> children(from.children().begin(),
                                                     from.children().end());
    for (platform::Transform* child : children)
        child->SetParent(&pop->transform(), true);
    // Woken last, when the pop already holds its children.
    world.Wake(pop);
    return p;
}

float Pop::FactorAt(float seconds) const {
    if (seconds <= 0) return 1;
    if (seconds >= growSeconds + shrinkSeconds) return 0;
    if (seconds < growSeconds) return 1 + (peak - 1) * seconds / growSeconds;
    const float t = (seconds - growSeconds) / shrinkSeconds;
    if (t >= 1) return 0;
    return peak * (1 - t * t);
}

void Pop::Update() {
    age_ += platform::Time::unscaledDeltaTime;
    transform().SetLocalScale(platform::Vector3(FactorAt(age_)));
    if (isOver()) platform::World::Get().Destroy(gameObject());
}

void Pop::Describe(platform::Fields& f) {
    f("growSeconds", growSeconds)("shrinkSeconds", shrinkSeconds)("peak", peak);
}

GLOOP_REGISTER(Pop, "fx.Pop");

}  // namespace fx
