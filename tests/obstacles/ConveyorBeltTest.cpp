// The conveyor belt: what lies on it goes sideways at the belt's speed, once
// per physics step however many of its colliders touch; the pattern in the
// renderer's second slot is tiled by the belt's length and scrolls.

#include <cmath>

#include "obstacles/ConveyorBelt.h"
#include "obstacles/DeviceTestSupport.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;
using Obstacles::ConveyorBelt;

namespace {

// A belt 4 units long and 0.2 high, its base colour in slot 0 and the
// moving pattern in slot 1. `fields` adds to the belt's fields.
std::string BeltOf(
    const std::string& fields = "",
    const std::string& materials =
        R"({"asset": "materials/Rubber.json"}, {"asset": "materials/Stripes.json"})") {
    return R"({"objects": [{"id": "belt", "scale": [4, 0.2, 1], "components": [
    {"type": "BoxCollider", "size": [1, 1, 1]},
    {"type": "MeshFilter", "mesh": "Cube"},
    {"type": "MeshRenderer", "materials": [)" +
           materials + R"(]},
    {"type": "Obstacles.ConveyorBelt", "_speed": 2, "_renderer": {"ref": "belt", "component": "MeshRenderer"})" +
           fields + R"(}]}]})";
}

// A crate resting on the belt; `colliders` side by side under one body.
std::string CrateOf(int colliders) {
    std::string pieces;
    for (int i = 0; i < colliders; ++i)
        pieces += std::string(i ? "," : "") + R"({"id": "piece)" + std::to_string(i) +
                  R"(", "parent": "crate", "position": [)" +
                  std::to_string(0.15f * (2 * i - (colliders - 1))) +
                  R"(, 0, 0], "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]})";
    return R"({"objects": [{"id": "crate", "components": [
    {"type": "Rigidbody", "mass": 1, "constraints": 112}]}, )" +
           pieces + "]}";
}

class ConveyorBeltTest : public testing_support::DeviceTest {
protected:
    void SetUp() override {
        content.Write("materials/Rubber.json", R"({"type": "Material", "_BaseColor": "#333333"})");
        content.Write(
            "materials/Stripes.json",
            R"({"type": "Material", "_BaseColor": "#ffcc00f0", "_BaseMap": "textures/Stripes.png"})");
        content.Write("materials/Plain.json", R"({"type": "Material"})");
        StartRuntime();
    }
    // A crate dropped onto the belt at `at` and left to settle.
    Rigidbody* CrateOn(ConveyorBelt* belt, int colliders = 1, float at = 0) {
        auto* crate = PlaceFor<Rigidbody>(CrateOf(colliders),
                                          belt->transform().position() + Vector3(at, 0.26f, 0));
        return crate;
    }
};

TEST_F(ConveyorBeltTest, CarriesWhatLiesOnItAtItsSpeedTheWayItIsSet) {
    struct Case {
        const char* name;
        std::string fields;
        float turned;
        float along;  // world x per second of the crate
    };
    const Case cases[] = {
        // Against its right axis by default.
        {"as set", "", 0, -2},
        {"reversed", R"(, "_reverseMove": true)", 0, 2},
        // Turned round, its right axis points the other way.
        {"turned round", "", 180, 2},
        {"slower", R"(, "_speed": 0.5)", 0, -0.5f},
    };
    float y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* belt = PlaceFor<ConveyorBelt>(BeltOf(c.fields), {0, y -= 10, 0});
        belt->transform().SetRotation(EulerDegrees({0, c.turned, 0}));
        Rigidbody* crate = CrateOn(belt);
        Steps(10);
        ASSERT_EQ(belt->objectsOnBelt().size(), 1u) << "lying on it";
        const Vector3 from = crate->position();
        Steps(25);
        const Vector3 moved = crate->position() - from;
        EXPECT_NEAR(moved.x / 0.5f, c.along, 0.02f);
        EXPECT_NEAR(moved.y, 0, 0.01f) << "still on the belt";
    }
}

TEST_F(ConveyorBeltTest, ABodyTouchingWithTwoCollidersIsCarriedOnce) {
    auto* belt = PlaceFor<ConveyorBelt>(BeltOf());
    Rigidbody* crate = CrateOn(belt, 2);
    Steps(10);
    EXPECT_EQ(belt->objectsOnBelt().size(), 2u) << "one entry per touching collider";
    const float from = crate->position().x;
    Steps(25);
    EXPECT_NEAR((crate->position().x - from) / 0.5f, -2, 0.02f);
    SCOPED_TRACE("lifted off, it is no longer listed");
    crate->SetPosition({0, 20, 0});
    Steps(2);
    EXPECT_TRUE(belt->objectsOnBelt().empty());
}

TEST_F(ConveyorBeltTest, ABodyDestroyedOnTheBeltIsLeftOutAndTheRestGoOn) {
    auto* belt = PlaceFor<ConveyorBelt>(BeltOf());
    Rigidbody* gone = CrateOn(belt, 1, -1);
    Rigidbody* kept = CrateOn(belt, 1, 1);
    Steps(10);
    ASSERT_EQ(belt->objectsOnBelt().size(), 2u);
    Destroy(gone->gameObject());
    const float from = kept->position().x;
    Steps(25);
    EXPECT_NEAR((kept->position().x - from) / 0.5f, -2, 0.02f);
}

TEST_F(ConveyorBeltTest, ThePatternIsTiledByTheLengthAndScrollsWithTheSpeed) {
    struct Case {
        const char* name;
        std::string fields;
        float perFrame;  // offset per 0.1 s frame
    };
    const Case cases[] = {
        // Half a repeat per unit carried.
        {"as set", "", 0.1f},
        {"reversed", R"(, "_reverseMove": true)", -0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* belt = PlaceFor<ConveyorBelt>(BeltOf(c.fields + R"(, "_tileMultiplier": 3)"));
        Frames(1, 0.1f);
        auto* renderer = belt->GetComponent<MeshRenderer>();
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block, 1);
        ASSERT_TRUE(block.HasVector("_BaseMap_ST"));
        const Vector4 first = block.GetVector("_BaseMap_ST");
        EXPECT_FLOAT_EQ(first.x, 12) << "3 repeats per unit of a 4-unit belt";
        EXPECT_FLOAT_EQ(first.y, 1);
        EXPECT_NEAR(first.z, c.perFrame, 1e-5f);
        EXPECT_FALSE(renderer->HasPropertyBlock(0)) << "the base slot is left alone";
        // Over many repeats the offset stays within one, moving the same way.
        float last = first.z;
        for (int i = 0; i < 40; ++i) {
            Frames(1, 0.1f);
            renderer->GetPropertyBlock(block, 1);
            const float z = block.GetVector("_BaseMap_ST").z;
            EXPECT_LT(std::fabs(z), 1);
            const float step = std::remainder(z - last, 1.0f);
            EXPECT_NEAR(step, c.perFrame, 1e-4f);
            last = z;
        }
    }
}

TEST_F(ConveyorBeltTest, ValidateAsksForAPatternInTheSecondSlot) {
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"complete", BeltOf(), {}},
        {"one slot only", BeltOf("", R"({"asset": "materials/Rubber.json"})"), {"_renderer"}},
        {"a second slot with no picture",
         BeltOf("", R"({"asset": "materials/Rubber.json"}, {"asset": "materials/Plain.json"})"),
         {"_renderer"}},
        {"no tiling", BeltOf(R"(, "_tileMultiplier": 0)"), {"_tileMultiplier"}},
        {"no renderer",
         R"({"objects": [{"id": "o", "components": [{"type": "Obstacles.ConveyorBelt"}]}]})",
         {"_renderer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidationReport report;
        PlaceFor<ConveyorBelt>(c.json)->Validate(report);
        std::vector<std::string> fields;
        for (const auto& p : report.problems())
            fields.push_back(p.field);
        EXPECT_EQ(fields, c.fields);
    }
}

}  // namespace
