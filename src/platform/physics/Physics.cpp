#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereContact.h"

namespace platform {

namespace {

// Who a query may hit: the mask and the trigger rule, per body (cheap
// culling) and per child collider.
struct QueryFilter {
    uint32_t mask;
    bool hitTriggers;

    bool Body(const btCollisionObject* o) const {
        const PhysicsBody* b = BodyOf(o);
        if (!b || !(b->layerBits & mask)) return false;
        return hitTriggers || !b->trigger;
    }
    Collider* Child(const btCollisionObject* o, int childIndex) const {
        const PhysicsBody* b = BodyOf(o);
        Collider* c = b ? b->ColliderAt(childIndex) : nullptr;
        if (!c || !c->isActiveAndEnabled()) return nullptr;
        if (!(mask & (1u << (c->layer() & 31)))) return nullptr;
        if (c->isTrigger && !hitTriggers) return nullptr;
        return c;
    }
};

PhysicsWorld* Ready() {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (w) w->SyncStructure();
    return w;
}

QueryFilter MakeFilter(const PhysicsWorld& w, LayerMask mask, QueryTriggerInteraction q) {
    const bool hit = q == QueryTriggerInteraction::UseGlobal
                         ? w.queriesHitTriggers
                         : q == QueryTriggerInteraction::Collide;
    return {mask.value, hit};
}

// How far one ray test reaches, and how much the next one goes back.
constexpr float kRayStretch = 16.0f;
constexpr float kRaySeam = 0.01f;

float Length(float maxDistance) {
    return std::min(maxDistance, Physics::kMaxQueryDistance);
}

void Fill(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal,
          float distance) {
    hit.point = FromBt(point);
    hit.normal = glm::normalize(FromBt(normal));
    hit.distance = distance;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = &c->transform();
}

// Closest hit that passes the filter. The filter group is -1 so that an
// object whose mask lacks our default group is not skipped.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from, to, point, normal;
    Collider* collider = nullptr;
    ClosestRay(const QueryFilter& f, const btVector3& a, const btVector3& b)
        : filter(f), from(a), to(b) {
        m_collisionFilterGroup = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Body(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = filter.Child(r.m_collisionObject, child);
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point.setInterpolate3(from, to, r.m_hitFraction);
        return r.m_hitFraction;
    }
};

struct AllRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from, to;
    float length;
    std::vector<RaycastHit> hits;
    AllRay(const QueryFilter& f, const btVector3& a, const btVector3& b, float len)
        : filter(f), from(a), to(b), length(len) {
        m_collisionFilterGroup = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Body(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = filter.Child(r.m_collisionObject, child);
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        btVector3 p;
        p.setInterpolate3(from, to, r.m_hitFraction);
        const float d = r.m_hitFraction * length;
        // One hit per collider (a mesh reports each triangle): keep the nearest.
        auto it = std::find_if(hits.begin(), hits.end(),
                               [&](const RaycastHit& h) { return h.collider == c; });
        if (it == hits.end()) {
            hits.emplace_back();
            Fill(hits.back(), c, p, n, d);
        } else if (d < it->distance) {
            Fill(*it, c, p, n, d);
        }
        return m_closestHitFraction;  // keep looking
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    btVector3 point, normal;
    Collider* collider = nullptr;
    explicit ClosestSweep(const QueryFilter& f) : filter(f) { m_collisionFilterGroup = -1; }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Body(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = filter.Child(r.m_hitCollisionObject, child);
        // Bullet answers 0 for a collider the sphere starts in; that one is not hit.
        if (!c || r.m_hitFraction <= 0 || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;  // world space for sweeps
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Every collider a probe sphere touches, in the order found, with the
// deepest push that takes the sphere out of it (zero when only touching).
struct SphereContacts : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<std::pair<Collider*, btVector3>> touched;
    SphereContacts(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != probe && filter.Body(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        const float depth = -cp.getDistance();
        if (depth < 0) return 0;
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other =
            probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = filter.Child(other, probeFirst ? index1 : index0);
        if (!c) return 0;
        // The normal on B points from B toward A.
        const btVector3 push = (probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * depth;
        auto it =
            std::find_if(touched.begin(), touched.end(), [c](const auto& t) { return t.first == c; });
        if (it == touched.end()) {
            touched.emplace_back(c, push);
        } else if (push.length2() > it->second.length2()) {
            it->second = push;
        }
        return 0;
    }
};

// A sphere that is not in the world, for contact tests.
struct Probe {
    btSphereShape sphere;
    btCollisionObject object;
    Probe(const Vector3& center, float radius) : sphere(radius) {
        object.setCollisionShape(&sphere);
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    }
};

SphereContacts ProbeSphere(PhysicsWorld& w, const Vector3& center, float radius,
                           const QueryFilter& filter) {
    Probe probe(center, radius);
    SphereContacts contacts(filter, &probe.object);
    w.bullet().contactTest(&probe.object, contacts);
    contacts.probe = nullptr;  // the probe object ends here
    return contacts;
}

// Depenetration keeps to solid colliders, whatever the project says about
// queries and triggers.
QueryFilter DepenetrationFilter(const PhysicsWorld& w, LayerMask mask) {
    return MakeFilter(w, mask, QueryTriggerInteraction::Ignore);
}

// The pushes of every collider the sphere is inside, added up in the order found.
bool SumOfPushes(const SphereContacts& contacts, Vector3& push) {
    btVector3 sum(0, 0, 0);
    bool inside = false;
    for (const auto& [c, p] : contacts.touched) {
        if (p.length2() == 0) continue;
        sum += p;
        inside = true;
    }
    if (inside) push = FromBt(sum);
    return inside;
}

bool Analytic(const btCollisionShape* s) {
    const int type = s->getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// A sphere against one box, capsule or sphere posed at `pose`, by formula.
bool ShapePush(const btCollisionShape* s, const btTransform& pose, const Vector3& center, float radius,
               Vector3& push) {
    const btMatrix3x3& b = pose.getBasis();
    const Vector3 origin = FromBt(pose.getOrigin());
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto* box = static_cast<const btBoxShape*>(s);
            // glm's columns are the box's axes: Bullet's rows transposed.
            const glm::mat3 axes(b[0].x(), b[1].x(), b[2].x(), b[0].y(), b[1].y(), b[2].y(), b[0].z(), b[1].z(),
                                 b[2].z());
            return SphereIntoBox(center, radius, origin, axes, FromBt(box->getHalfExtentsWithoutMargin()),
                                 box->getMargin(), push);
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(s);
            btVector3 half(0, 0, 0);
            half[capsule->getUpAxis()] = capsule->getHalfHeight();
            return SphereIntoCapsule(center, radius, FromBt(pose * -half), FromBt(pose * half),
                                     capsule->getRadius(), push);
        }
        default:
            return SphereIntoSphere(center, radius, origin, static_cast<const btSphereShape*>(s)->getRadius(),
                                    push);
    }
}

// A sphere against one object found by the broadphase: the deepest push of
// each of its colliders the filter lets through goes into `contacts`. Walls
// of boxes, capsules and spheres are tested by formula; anything else (a
// mesh) by Bullet's pair test.
void PushesOutOf(PhysicsWorld& w, btCollisionObject* object, const Vector3& center, float radius,
                 SphereContacts& contacts) {
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    const auto* compound = shape->isCompound() ? static_cast<const btCompoundShape*>(shape) : nullptr;
    bool byFormula = w.analyticContacts && (compound || Analytic(shape));
    for (int i = 0; byFormula && compound && i < compound->getNumChildShapes(); ++i)
        byFormula = Analytic(compound->getChildShape(i));
    if (!byFormula) {
        Probe probe(center, radius);
        contacts.probe = &probe.object;
        w.bullet().contactPairTest(&probe.object, object, contacts);
        contacts.probe = nullptr;  // the probe object ends here
        return;
    }
    const int children = compound ? compound->getNumChildShapes() : 1;
    for (int i = 0; i < children; ++i) {
        Vector3 push;
        const bool inside = compound ? ShapePush(compound->getChildShape(i), pose * compound->getChildTransform(i),
                                                 center, radius, push)
                                     : ShapePush(shape, pose, center, radius, push);
        if (!inside) continue;
        Collider* c = contacts.filter.Child(object, i);
        if (!c) continue;
        const btVector3 p = ToBt(push);
        auto it = std::find_if(contacts.touched.begin(), contacts.touched.end(),
                               [c](const auto& t) { return t.first == c; });
        if (it == contacts.touched.end()) {
            contacts.touched.emplace_back(c, p);
        } else if (p.length2() > it->second.length2()) {
            it->second = p;
        }
    }
}

// What the broadphase answers for a box, in its order, as it would hand
// them to a contact test.
struct Gather : btBroadphaseAabbCallback {
    QueryFilter filter;
    std::vector<std::pair<btCollisionObject*, const btDbvtNode*>> found;
    explicit Gather(const QueryFilter& f) : filter(f) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (filter.Body(o)) found.emplace_back(o, static_cast<const btDbvtProxy*>(proxy)->leaf);
        return true;
    }
};

// The still (static and kinematic) solid objects a body collides with,
// whose boxes meet its own.
struct GatherStill : btBroadphaseAabbCallback {
    const btCollisionObject* self;
    int group, mask;
    std::vector<btCollisionObject*> found;
    GatherStill(const btCollisionObject* o, int g, int m) : self(o), group(g), mask(m) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const PhysicsBody* b = BodyOf(o);
        if (o == self || !b || b->trigger || !o->isStaticOrKinematicObject()) return true;
        if (!(proxy->m_collisionFilterGroup & mask) || !(group & proxy->m_collisionFilterMask)) return true;
        // A pair switched off is switched off on either side (Bullet asks both).
        if (!self->checkCollideWith(o) || !o->checkCollideWith(self)) return true;
        found.push_back(o);
        return true;
    }
};

}  // namespace

bool PushOutOfStill(PhysicsWorld& world, const PhysicsBody& body, btVector3& push) {
    const btCollisionObject* object = body.object.get();
    if (!object || !body.inWorld || body.trigger) return false;
    const btCollisionShape* shape = object->getCollisionShape();
    btVector3 lo, hi;
    shape->getAabb(object->getWorldTransform(), lo, hi);
    GatherStill gather(object, body.group, body.mask);
    world.bullet().getBroadphase()->aabbTest(lo, hi, gather);
    if (gather.found.empty()) return false;
    // The layers the body collides with decide per collider of the other side.
    SphereContacts contacts({static_cast<uint32_t>(body.mask), false}, object);
    const bool sphere = shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    for (btCollisionObject* other : gather.found) {
        if (sphere) {
            PushesOutOf(world, other, FromBt(object->getWorldTransform().getOrigin()),
                        static_cast<const btSphereShape*>(shape)->getRadius(), contacts);
        } else {
            contacts.probe = object;
            world.bullet().contactPairTest(const_cast<btCollisionObject*>(object), other, contacts);
        }
    }
    Vector3 sum;
    if (!SumOfPushes(contacts, sum)) return false;
    push = ToBt(sum);
    return true;
}

bool Physics::SphereDepenetration(const Vector3& center, float radius, LayerMask mask,
                                  Vector3& push) {
    // Called inside substeps: the world's structure is left as it is.
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || radius <= 0) return false;
    // The broadphase's answer for the sphere's box, in its order, as a
    // contact test would take them.
    const QueryFilter filter = DepenetrationFilter(*w, mask);
    Gather gather(filter);
    const btVector3 middle = ToBt(center), extent(radius, radius, radius);
    w->bullet().getBroadphase()->aabbTest(middle - extent, middle + extent, gather);
    SphereContacts contacts(filter, nullptr);
    for (const auto& found : gather.found) PushesOutOf(*w, found.first, center, radius, contacts);
    return SumOfPushes(contacts, push);
}

SphereDepenetrationBatch::SphereDepenetrationBatch(const Vector3& min, const Vector3& max,
                                                   LayerMask mask)
    : world_(PhysicsWorld::Current()), mask_(mask), min_(min), max_(max) {
    if (!world_) return;
    // The world's broadphase is a dynamic AABB tree: its leaves' boxes are
    // what a contact test compares with the probe's box.
    Gather gather(DepenetrationFilter(*world_, mask));
    world_->bullet().getBroadphase()->aabbTest(ToBt(min), ToBt(max), gather);
    candidates_.reserve(gather.found.size());
    for (const auto& [object, leaf] : gather.found) candidates_.push_back({object, leaf});
}

bool SphereDepenetrationBatch::Depenetrate(const Vector3& center, float radius,
                                           Vector3& push) const {
    if (!world_ || radius <= 0) return false;
    // The sphere's box as its shape gives it (btSphereShape::getAabb: the
    // centre less and plus the radius).
    const btVector3 middle = ToBt(center), extent(radius, radius, radius);
    const btVector3 lo = middle - extent, hi = middle + extent;
    const Vector3 from = FromBt(lo), to = FromBt(hi);
    // (Written so that a NaN takes the long way too.)
    if (!glm::all(glm::greaterThanEqual(from, min_)) || !glm::all(glm::lessThanEqual(to, max_)))
        return Physics::SphereDepenetration(center, radius, mask_, push);
    // The leaves a contact test would visit are those of the box's leaves
    // that overlap the sphere's box (every leaf's ancestors hold it), in the
    // same order. Most particles are near none.
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    auto c = candidates_.begin();
    while (c != candidates_.end() && !Intersect(c->leaf->volume, bounds)) ++c;
    if (c == candidates_.end()) return false;
    SphereContacts contacts(DepenetrationFilter(*world_, mask_), nullptr);
    for (; c != candidates_.end(); ++c)
        if (Intersect(c->leaf->volume, bounds)) PushesOutOf(*world_, c->object, center, radius, contacts);
    return SumOfPushes(contacts, push);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Ready();
    const float len = Length(maxDistance);
    if (!w || glm::length(direction) == 0 || len <= 0) return false;
    // Bullet tests every collider whose bounds the whole ray's box meets,
    // however near the first hit: a long ray is cast a stretch at a time,
    // nearest first, and stops at the stretch that hits. The stretches
    // overlap a little so that a surface at a seam is not missed.
    const Vector3 dir = glm::normalize(direction);
    const QueryFilter filter = MakeFilter(*w, mask, triggers);
    for (float start = 0; start < len; start += kRayStretch) {
        const float near = std::max(0.0f, start - kRaySeam);
        const float far = std::min(len, start + kRayStretch);
        const btVector3 from = ToBt(origin + dir * near), to = ToBt(origin + dir * far);
        ClosestRay cb(filter, from, to);
        w->bullet().rayTest(from, to, cb);
        if (!cb.collider) continue;
        Fill(hit, cb.collider, cb.point, cb.normal, near + cb.m_closestHitFraction * (far - near));
        return true;
    }
    return false;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      LayerMask mask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask mask,
                       QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    const float len = glm::length(d);
    if (len == 0) return false;
    return Raycast(start, d / len, hit, len, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Ready();
    const float len = Length(maxDistance);
    if (!w || glm::length(direction) == 0 || len <= 0) return {};
    const btVector3 from = ToBt(origin), to = ToBt(origin + glm::normalize(direction) * len);
    AllRay cb(MakeFilter(*w, mask, triggers), from, to, len);
    w->bullet().rayTest(from, to, cb);
    // Bullet reports in broadphase order.
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return std::move(cb.hits);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, LayerMask mask,
                         QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Ready();
    const float len = Length(maxDistance);
    if (!w || glm::length(direction) == 0 || len <= 0 || radius <= 0) return false;
    const Vector3 end = origin + glm::normalize(direction) * len;
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(end));
    ClosestSweep cb(MakeFilter(*w, mask, triggers));
    w->bullet().convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.collider) return false;
    Fill(hit, cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * len);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Ready();
    if (!w || radius <= 0) return {};
    std::vector<Collider*> found;
    for (const auto& [c, push] : ProbeSphere(*w, center, radius, MakeFilter(*w, mask, triggers)).touched)
        found.push_back(c);
    return found;
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    const PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->GetIgnoreCollision(a, b);
}

Vector3 Physics::gravity() {
    const PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    const PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->queriesHitTriggers = value;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace platform
