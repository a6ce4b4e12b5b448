// Bullet's closed-form sphere-box test, which the world uses for sphere
// against box pairs, gives the contact its generic pair test gives: same
// distance, normal and point on the box, the box's rounding margin included,
// in both orders of the pair.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsBody.h"

namespace {

struct Contact {
    bool found = false;
    float distance = 0;
    btVector3 normal;      // on the box, towards the sphere
    btVector3 pointOnBox;  // in the world
};

// One contact search of a fresh pair, as the world's dispatcher would run it.
Contact Search(bool byFormula, bool boxFirst, btCollisionObject& sphere, btCollisionObject& box) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    platform::SphereBoxByFormula sphereBox;
    sphereBox.Apply(dispatcher, config, byFormula);
    btCollisionObject& first = boxFirst ? box : sphere;
    btCollisionObject& second = boxFirst ? sphere : box;
    btCollisionObjectWrapper w0(nullptr, first.getCollisionShape(), &first,
                                first.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, second.getCollisionShape(), &second,
                                second.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&w0, &w1);
    btDispatcherInfo info;
    algorithm->processCollision(&w0, &w1, info, &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    Contact c;
    for (int i = 0; i < manifolds.size() && !c.found; ++i) {
        const btPersistentManifold* m = manifolds[i];
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& p = m->getContactPoint(0);
        const bool sphereIsA = m->getBody0() == &sphere;
        c.found = true;
        c.distance = p.getDistance();
        // Bullet's normal is on the manifold's second body, towards the first.
        c.normal = sphereIsA ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
        c.pointOnBox = sphereIsA ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return c;
}

TEST(SphereBoxPair, ClosedFormGivesTheGenericTestsContact) {
    // A wall as the levels build them: 2 × 1 × 1, with the 0.04 rounding
    // margin the box colliders carry.
    btBoxShape wall(btVector3(1, 0.5f, 0.5f));
    wall.setMargin(0.04f);
    const float r = 0.25f;
    btSphereShape ball(r);
    const btQuaternion straight = btQuaternion::getIdentity();
    const btQuaternion tilted(btVector3(0, 0, 1), 0.5f);
    const float d = std::sqrt(0.5f);
    struct Case {
        const char* what;
        btQuaternion boxTurn;
        btVector3 sphere;  // in the box's frame
        bool contact;
        float distance;  // expected, of the surfaces
    };
    const Case cases[] = {
        // Resting on the top face, a hair above it (within Bullet's
        // contact breaking threshold).
        {"resting just above the top face", straight, {0.3f, 0.5f + r + 0.005f, 0}, true, 0.005f},
        {"touching the top face", straight, {0.3f, 0.5f + r, 0.1f}, true, 0},
        {"into the top face, less than the margin",
         straight,
         {0.3f, 0.5f + r - 0.02f, 0},
         true,
         -0.02f},
        {"into the top face, past the margin",
         straight,
         {-0.4f, 0.5f + r - 0.08f, 0},
         true,
         -0.08f},
        {"into the +x face", straight, {1 + r - 0.03f, 0.1f, -0.2f}, true, -0.03f},
        {"into the -z face", straight, {0.2f, -0.1f, -0.5f - r + 0.01f}, true, -0.01f},
        // Off the box's rounded edge along x: the surface is the margin's
        // quarter circle about the core's edge.
        {"into the rounded top +x edge",
         straight,
         {1 - 0.04f + d * (0.04f + r - 0.01f), 0.46f + d * (0.04f + r - 0.01f), 0},
         true,
         -0.01f},
        {"into the face of a turned box", tilted, {0.2f, 0.5f + r - 0.02f, 0}, true, -0.02f},
        {"clear of the box", straight, {0.3f, 0.5f + r + 0.2f, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const btTransform pose(c.boxTurn, btVector3(2, -1, 0.5f));
        btCollisionObject box, sphere;
        box.setCollisionShape(&wall);
        box.setWorldTransform(pose);
        sphere.setCollisionShape(&ball);
        sphere.setWorldTransform(btTransform(straight, pose * c.sphere));
        for (bool boxFirst : {false, true}) {
            SCOPED_TRACE(boxFirst ? "box first" : "sphere first");
            const Contact generic = Search(false, boxFirst, sphere, box);
            const Contact formula = Search(true, boxFirst, sphere, box);
            ASSERT_EQ(generic.found, c.contact);
            ASSERT_EQ(formula.found, c.contact);
            if (!c.contact) continue;
            EXPECT_NEAR(generic.distance, c.distance, 1e-3f);
            EXPECT_NEAR(formula.distance, generic.distance, 1e-3f);
            EXPECT_GT(formula.normal.dot(generic.normal), 0.9995f);
            EXPECT_LT((formula.pointOnBox - generic.pointOnBox).length(), 2e-3f);
        }
    }
}

}  // namespace
