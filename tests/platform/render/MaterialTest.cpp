// Materials shared between renderers, own instances, property blocks.

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Both renderers name the same material asset, which lets the tests tell a change to one renderer
// from a change to what they share. The world owns the renderers; the fixture only points at them.
class MaterialTest : public testing_support::RuntimeTest {
protected:
    // The content has to be on disk before StartRuntime, which opens the Main scene from it. The
    // tests count on the first renderer found being object "a": the bounds test needs b to be the
    // cube at x = 2.
    void SetUp() override {
        content.Write("materials/Jelly.json", R"({"type": "Material", "_BaseColor": "#ff8000"})");
        content.Write("scenes/Main.json", R"({"objects": [
            {"id": "a", "components": [{"type": "MeshFilter", "mesh": "Sphere"},
                                       {"type": "MeshRenderer", "materials": [{"asset": "materials/Jelly.json"}]}]},
            {"id": "b", "position": [2, 0, 0], "scale": [2, 2, 2],
             "components": [{"type": "MeshFilter", "mesh": "Cube"},
                            {"type": "MeshRenderer", "materials": [{"asset": "materials/Jelly.json"}]}]}]})");
        StartRuntime("Main");
        auto renderers = runtime().world().FindObjectsOfType<MeshRenderer>();
        ASSERT_EQ(renderers.size(), 2u);
        a = renderers[0];
        b = renderers[1];
    }
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
};

TEST_F(MaterialTest, OwnInstanceTintsOneRendererOnly) {
    ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());
    // The green byte of #ff8000 is 0x80, so 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(a->sharedMaterial()->color().g, 128 / 255.0f);
    // The call to material() gives a renderer its own instance, so the pointers compared equal
    // above now differ.
    a->material()->SetColorMain({0.5f, 0.5f, 0.5f, 1});
    EXPECT_NE(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(a->material(), a->material());  // made once
    EXPECT_FLOAT_EQ(b->sharedMaterial()->color().r, 1);
    EXPECT_FLOAT_EQ(a->material()->color().r, 0.5f);
}

TEST_F(MaterialTest, PropertyBlockOverridesPerSlot) {
    MaterialPropertyBlock block;
    a->GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    block.SetColor("_BaseColor", {0, 1, 0, 1});
    a->SetPropertyBlock(block);
    EXPECT_EQ(a->EffectiveColor("_BaseColor"), (Color{0, 1, 0, 1}));
    // Without a block of its own, b falls back to the colour of its material.
    EXPECT_EQ(b->EffectiveColor("_BaseColor"), b->sharedMaterial()->color());
    MaterialPropertyBlock read;
    a->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor("_BaseColor"), (Color{0, 1, 0, 1}));
}

TEST_F(MaterialTest, WorldBoundsFollowTheTransform) {
    const Bounds bb = b->bounds();
    EXPECT_NEAR(bb.center.x, 2, 1e-5f);
    EXPECT_NEAR(bb.size().x, 2, 1e-5f);
    b->transform().SetEulerAngles({0, 0, 45});
    // A square of side 2 turned by 45 degrees spans 2 cos 45 + 2 sin 45, about 2.83, along x.
    EXPECT_NEAR(b->bounds().size().x, 2 * std::sqrt(2.0f), 1e-4f);
}

}  // namespace
