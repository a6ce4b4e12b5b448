// A scene plays the same whatever the physics world held before it: once
// the world is empty, what comes next starts from a fresh Bullet world.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class WorldHistoryTest : public PhysicsTest {
protected:
    // A heap of spheres and boxes dropped onto a floor and onto each other.
    std::vector<SceneObject*> Heap(int count, float shift) {
        std::vector<SceneObject*> made{Box("floor", {0, -1, 0}, {8, 1, 2})};
        for (int i = 0; i < count; ++i) {
            const Vector3 at(shift + 0.37f * static_cast<float>(i % 5) - 0.8f,
                             0.6f * static_cast<float>(i), 0.05f * static_cast<float>(i % 3));
            SceneObject* o = i % 2 ? Sphere("s" + std::to_string(i), at, 0.3f)
                                   : Box("b" + std::to_string(i), at, {0.5f, 0.4f, 0.5f});
            Body(o);
            made.push_back(o);
        }
        return made;
    }

    // Where everything is, to the bit.
    static std::string Where(const std::vector<SceneObject*>& objects) {
        std::string out;
        for (const SceneObject* o : objects) {
            const Vector3 p = o->transform().position();
            const Quaternion r = o->transform().rotation();
            char line[200];
            std::snprintf(line, sizeof line, "%s %a %a %a %a %a %a %a\n", o->name.c_str(), p.x,
                          p.y, p.z, r.x, r.y, r.z, r.w);
            out += line;
        }
        return out;
    }

    void Clear(const std::vector<SceneObject*>& objects) {
        for (SceneObject* o : objects)
            world().DestroyImmediate(o);
        Step();
    }

    std::string HeapAfterTwoSeconds() {
        const std::vector<SceneObject*> heap = Heap(12, 0);
        Step(100);
        const std::string where = Where(heap);
        Clear(heap);
        return where;
    }
};

TEST_F(WorldHistoryTest, AHeapFallsTheSameInAFreshWorldAndInAnEmptiedOne) {
    const std::string fresh = HeapAfterTwoSeconds();
    // Another scene comes and goes first, leaving its mark on Bullet's
    // broadphase and pair lists.
    const std::vector<SceneObject*> other = Heap(9, 0.4f);
    Step(61);
    Clear(other);
    ASSERT_EQ(physics().bodyCount(), 0u);

    EXPECT_EQ(HeapAfterTwoSeconds(), fresh);
}

}  // namespace
}  // namespace physics_test
