// Data assets load once per run, wake once, and are found by path or by
// resource name; references between them may form cycles.

#include "platform/scene/DataAsset.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

struct Knot : DataAsset {
    // Shared by every Knot and kept for the life of the process, so the fixture sets it back to
    // zero before each test.
    static inline int wakes = 0;
    int value = 0;
    Ref<Knot> other;
    void OnAwake() override { ++wakes; }
    void Describe(Fields& f) override { f("value", value)("other", other); }
};
GLOOP_REGISTER(Knot, "test.Knot");

struct Holder : Behaviour {
    Ref<Knot> knot;
    void Describe(Fields& f) override { f("knot", knot); }
};
GLOOP_REGISTER(Holder, "test.Holder");

class DataAssetTest : public testing_support::RuntimeTest {
protected:
    DataAssetTest() {
        Knot::wakes = 0;
        // A and B name each other, so a load that built references afresh each time would never
        // end. Each must find the other already loaded.
        content.Write("assets/A.json", R"({"type": "test.Knot", "value": 1, "other": {"asset": "assets/B.json"}})");
        content.Write("assets/B.json", R"({"type": "test.Knot", "value": 2, "other": {"asset": "assets/A.json"}})");
        content.Write("resources/AppsThing.json", R"({"type": "test.Knot", "value": 7})");
        content.Write("scenes/Main.json", R"({"objects": [
            {"id": "h1", "components": [{"type": "test.Holder", "knot": {"asset": "assets/A.json"}}]},
            {"id": "h2", "components": [{"type": "test.Holder", "knot": {"asset": "assets/A.json"}}]}]})");
    }
};

TEST_F(DataAssetTest, LoadedOnceWokenOnceAndSharedAcrossReloads) {
    StartRuntime("Main");
    auto holders = runtime().world().FindObjectsOfType<Holder>();
    ASSERT_EQ(holders.size(), 2u);
    ASSERT_TRUE(holders[0]->knot);
    EXPECT_EQ(holders[0]->knot.get(), holders[1]->knot.get());
    EXPECT_EQ(holders[0]->knot->value, 1);
    EXPECT_EQ(holders[0]->knot->other->value, 2);
    EXPECT_EQ(holders[0]->knot->other->other.get(), holders[0]->knot.get());
    // Both holders name A, and A brings in B: two assets, so two wakes, although A is referred to
    // three times.
    EXPECT_EQ(Knot::wakes, 2);

    // Loads the running scene again. The holders are rebuilt, but the count stays at 2 because the
    // assets outlive the scene that named them.
    Scenes::Load("Main", false);
    runtime().Frame();
    EXPECT_EQ(Knot::wakes, 2);
    EXPECT_EQ(runtime().world().FindObjectOfType<Holder>()->knot->value, 1);
}

TEST_F(DataAssetTest, ResourceLookupByName) {
    StartRuntime();
    Knot* k = Resources::Load<Knot>("AppsThing");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->value, 7);
    // A second lookup hands back the same object, not a second copy.
    EXPECT_EQ(Resources::Load<Knot>("AppsThing"), k);
    EXPECT_EQ(Resources::Load<Knot>("Missing"), nullptr);
    // The file assets/A.json does exist, yet a resource name may not climb out of its folder to
    // reach it.
    EXPECT_EQ(Resources::Load<Knot>("../assets/A"), nullptr);
}

}  // namespace
