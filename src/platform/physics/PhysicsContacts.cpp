// Contact reports and ignored pairs of the physics world.

#include <algorithm>

#include "platform/core/CallGuard.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
uint64_t PairKey(const Collider* a, const Collider* b) {
    uint32_t x = uint32_t(a->GetInstanceID()), y = uint32_t(b->GetInstanceID());
    if (x > y) std::swap(x, y);
    return (uint64_t(x) << 32) | y;
}

bool IsDynamic(const PhysicsBody* b) {
    return b->rigidbody && !b->rigidbody->isKinematic();
}

enum TriggerKind { kEnter, kStay, kExit };

// The behaviours that hear about a collider's contacts: those on its own
// object and, when the rigid body sits elsewhere, on the body's object.
std::vector<Ref<Behaviour>> Listeners(Collider& c) {
    std::vector<Ref<Behaviour>> out;
    auto add = [&](SceneObject* o) {
        for (const auto& comp : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->IsAlive())
                out.emplace_back(b);
    };
    add(c.gameObject());
    if (Rigidbody* rb = c.attachedRigidbody(); rb && rb->gameObject() != c.gameObject())
        add(rb->gameObject());
    return out;
}

bool Live(const Ref<Collider>& c) {
    return c && c->isActiveAndEnabled();
}

// Whether contacts between the two are reported: not without a rigid body
// on either side, and collisions need a body that is pushed.
bool Reported(const PhysicsBody& a, const PhysicsBody& b) {
    const bool trigger = a.trigger || b.trigger;
    return a.rigidbody != b.rigidbody && (a.rigidbody || b.rigidbody) &&
           (trigger || IsDynamic(&a) || IsDynamic(&b));
}
}  // namespace

void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    // A pair is searched the first time as Bullet always does, which makes
    // its algorithm and, for two convex shapes, the one manifold it will
    // ever have (so the manifolds, their order and what wakes through them
    // stay as they were). Searching an idle pair again would only refresh
    // points that nothing reads: the solver leaves pairs without response
    // alone and the reports leave pairs that are not reported alone. Every
    // change that makes an idle pair matter (a body going dynamic, a
    // trigger, a rigid body added) rebuilds the bodies, and the pair with
    // them.
    if (pair.m_algorithm) {
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const PhysicsBody* A = BodyOf(o0);
        const PhysicsBody* B = BodyOf(o1);
        PhysicsWorld* self = static_cast<OwnedDispatcher&>(dispatcher).owner;
        if (self->skipIdlePairs && A && B && !dispatcher.needsResponse(o0, o1) && !Reported(*A, *B) &&
            o0->getCollisionShape()->isConvex() && o1->getCollisionShape()->isConvex()) {
            static btManifoldArray manifolds;
            manifolds.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds);
            if (manifolds.size() > 0) {
                ++self->idlePairsSkipped_;
                return;
            }
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::ReportContacts() {
    std::vector<Pair>& now = previousPairs_;
    std::unordered_map<uint64_t, size_t>& index = previousIndex_;
    now.clear();
    index.clear();
    btDispatcher& d = bt_->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        PhysicsBody* A = BodyOf(m->getBody0());
        PhysicsBody* B = BodyOf(m->getBody1());
        if (!A || !B) continue;
        const bool trigger = A->trigger || B->trigger;
        const bool reported = Reported(*A, *B);
        for (int j = 0; reported && j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Distance alone misses the first bounce of a solid contact.
            const bool touching = pt.getDistance() <= 0 || (!trigger && pt.getAppliedImpulse() > 0);
            if (!touching) continue;
            Collider* ca = A->ColliderAt(pt.m_index0);
            Collider* cb = B->ColliderAt(pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const uint64_t key = PairKey(ca, cb);
            auto [it, fresh] = index.try_emplace(key, now.size());
            if (fresh)
                now.push_back(Pair{
                    Ref<Collider>(ca), Ref<Collider>(cb), trigger, pairIndex_.count(key) == 0, {}});
            Pair& p = now[it->second];
            // Contact points are handed out on enter only.
            if (trigger || !p.entering) continue;
            const bool aIsA = p.a.get() == ca;
            const Vector3 n = FromBt(pt.m_normalWorldOnB);  // from B toward A
            const Vector3 point =
                0.5f * (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB()));
            p.contacts.push_back(
                ContactPoint{point, aIsA ? n : -n, pt.getDistance(), p.a.get(), p.b.get()});
        }
        // Cleared each step so that a trigger's exit shows at once.
        if (trigger) m->clearManifold();
    }
    // Now pairs_ holds this step's pairs and previousPairs_ the step before's.
    std::swap(pairs_, previousPairs_);
    std::swap(pairIndex_, previousIndex_);
    const std::vector<Pair>& before = previousPairs_;

    struct Event {
        Pair pair;
        int kind;  // TriggerKind for triggers; kEnter/kExit for collisions
    };
    std::vector<Event> events;
    for (const Pair& p : pairs_) {
        if (p.entering)
            events.push_back({p, kEnter});
        else if (p.trigger)
            events.push_back({p, kStay});
    }
    for (const Pair& p : before) {
        if (!p.a || !p.b) continue;
        if (!pairIndex_.count(PairKey(p.a.get(), p.b.get()))) events.push_back({p, kExit});
    }
    // Callbacks may disable, destroy or create colliders: each event checks
    // that both sides are still in the world.
    for (const Event& e : events) {
        if (!Live(e.pair.a) || !Live(e.pair.b)) continue;
        if (!e.pair.a->registered_ || !e.pair.b->registered_) continue;
        if (e.pair.trigger)
            DeliverTrigger(e.pair, e.kind);
        else
            DeliverCollision(e.pair, e.kind == kEnter);
    }
}

void PhysicsWorld::DeliverTrigger(const Pair& p, int kind) {
    auto send = [&](Collider& self, Collider& other) {
        for (const Ref<Behaviour>& r : Listeners(self)) {
            if (!r || !r->isActiveAndEnabled() || !other.IsAlive() || !self.registered_) continue;
            Behaviour* b = r.get();
            if (kind == kEnter)
                CallGuarded(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(&other); });
            else if (kind == kStay)
                CallGuarded(b, "OnTriggerStay", [&] { b->OnTriggerStay(&other); });
            else
                CallGuarded(b, "OnTriggerExit", [&] { b->OnTriggerExit(&other); });
        }
    };
    send(*p.a, *p.b);
    if (p.a && p.b && p.b->registered_) send(*p.b, *p.a);
}

void PhysicsWorld::DeliverCollision(const Pair& p, bool enter) {
    auto make = [&](Collider& self, Collider& other, bool flip) {
        Collision c;
        c.collider = &other;
        c.rigidbody = other.attachedRigidbody();
        c.gameObject = other.gameObject();
        c.transform = &other.transform();
        if (enter) {
            for (ContactPoint cp : p.contacts) {
                if (flip) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                }
                c.contacts.push_back(cp);
            }
        }
        Rigidbody* mine = self.attachedRigidbody();
        const Vector3 vs = mine ? mine->stepStartVelocity_ : Vector3(0);
        const Vector3 vo = c.rigidbody ? c.rigidbody->stepStartVelocity_ : Vector3(0);
        c.relativeVelocity = vs - vo;
        return c;
    };
    auto send = [&](Collider& self, Collider& other, bool flip) {
        const Collision c = make(self, other, flip);
        for (const Ref<Behaviour>& r : Listeners(self)) {
            if (!r || !r->isActiveAndEnabled() || !other.IsAlive() || !self.registered_) continue;
            Behaviour* b = r.get();
            if (enter)
                CallGuarded(b, "OnCollisionEnter", [&] { b->OnCollisionEnter(c); });
            else
                CallGuarded(b, "OnCollisionExit", [&] { b->OnCollisionExit(c); });
        }
    };
    send(*p.a, *p.b, false);
    if (p.a && p.b && p.b->registered_) send(*p.b, *p.a, true);
}

void PhysicsWorld::DropPairs(const Collider* c) {
    const auto gone = [&](const Pair& p) {
        return !p.a || !p.b || p.a.get() == c || p.b.get() == c;
    };
    if (std::none_of(pairs_.begin(), pairs_.end(), gone)) return;
    std::erase_if(pairs_, gone);
    ReindexPairs();
}

void PhysicsWorld::ReindexPairs() {
    std::erase_if(pairs_, [](const Pair& p) { return !p.a || !p.b; });
    pairIndex_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i)
        pairIndex_[PairKey(pairs_[i].a.get(), pairs_[i].b.get())] = i;
}

// ---- ignored pairs -----------------------------------------------------------------

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    auto it = std::find_if(ignores_.begin(), ignores_.end(), [&](const IgnoreEntry& e) {
        return (e.a.get() == a && e.b.get() == b) || (e.a.get() == b && e.b.get() == a);
    });
    if (it == ignores_.end()) {
        if (!ignore) return;
        ignores_.push_back({Ref<Collider>(a), Ref<Collider>(b), 0});
        it = ignores_.end() - 1;
    }
    it->count = std::max(0, it->count + (ignore ? 1 : -1));
    ignoresDirty_ = true;
    // A pair that stops colliding ends silently, like a disabled collider.
    if (ignore) {
        std::erase_if(pairs_, [&](const Pair& p) {
            return (p.a.get() == a && p.b.get() == b) || (p.a.get() == b && p.b.get() == a);
        });
        ReindexPairs();
    }
    SyncStructure();
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
    for (const IgnoreEntry& e : ignores_)
        if (((e.a.get() == a && e.b.get() == b) || (e.a.get() == b && e.b.get() == a)) &&
            e.count > 0)
            return true;
    return false;
}

void PhysicsWorld::RefreshIgnores() {
    ignoresDirty_ = false;
    for (auto& body : bodies_) {
        for (btCollisionObject* o : body->ignoring)
            body->object->setIgnoreCollisionCheck(o, false);
        body->ignoring.clear();
    }
    std::erase_if(ignores_, [](const IgnoreEntry& e) { return !e.a || !e.b || e.count <= 0; });
    for (const IgnoreEntry& e : ignores_) {
        PhysicsBody* A = e.a->body_;
        PhysicsBody* B = e.b->body_;
        if (!A || !B || A == B) continue;
        A->object->setIgnoreCollisionCheck(B->object.get(), true);
        A->ignoring.push_back(B->object.get());
        // A live manifold would keep pushing the two apart.
        if (A->inWorld && B->inWorld)
            bt_->broadphase.getOverlappingPairCache()->removeOverlappingPair(
                A->object->getBroadphaseHandle(), B->object->getBroadphaseHandle(),
                &bt_->dispatcher);
    }
}

}  // namespace platform
