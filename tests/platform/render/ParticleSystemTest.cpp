// Particle bursts: emitted at the object, falling, shrinking, dying, and a
// one-shot effect going away when done.

#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneBuilder.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class ParticleSystemTest : public testing_support::RuntimeTest {};

TEST_F(ParticleSystemTest, ABurstFliesFallsAndDies) {
    StartRuntime();
    SceneObject* o = runtime().world().CreateObject("fx");
    o->transform().SetPosition({1, 2, 0});
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->burstCount = 20;
    ps->gravityModifier = 1;
    ps->startLifetime = 0.5f;
    // The burst goes out while the object wakes: all 20 particles are there before any frame has
    // run, so the settings above have to be made first.
    runtime().world().Wake(o);
    EXPECT_EQ(ps->particleCount(), 20);
    for (const auto& p : ps->particles()) EXPECT_EQ(p.position, Vector3(1, 2, 0));
    // Twelve frames for 0.2 s makes each frame 1/60 s, well inside the lifetime of 0.5 s.
    runtime().RunFrames(12);  // 0.2 s
    ASSERT_GT(ps->particleCount(), 0);
    // Each particle is drawn with four vertices of its own.
    EXPECT_EQ(ps->drawnMesh()->vertexCount(), ps->particleCount() * 4);
    float meanVy = 0;
    for (const auto& p : ps->particles()) meanVy += p.velocity.y;
    EXPECT_LT(meanVy / ps->particleCount(), 1.5f);  // gravity has pulled them down
    // Now 42 frames, or 0.7 s, have passed, which is beyond the lifetime.
    runtime().RunFrames(30);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(o->IsAlive());  // not a one-shot
}

TEST_F(ParticleSystemTest, PresetsFromContentAndOneShotsGoWhenDone) {
    content.Write("templates/Poof.json", R"({"objects": [{"id": "poof", "components": [
        {"type": "ParticleSystem", "preset": "poof", "destroyWhenDone": true}]}]})");
    content.Write("templates/Bad.json", R"({"objects": [{"id": "bad", "components": [
        {"type": "ParticleSystem", "preset": "sparkles"}]}]})");
    StartRuntime();
    std::string error;
    SceneObject* poof = Instantiate(runtime().content().LoadTemplate("templates/Poof.json", error));
    ASSERT_NE(poof, nullptr);
    EXPECT_EQ(poof->GetComponent<ParticleSystem>()->particleCount(), 10);
    // The reference turns false once the object is destroyed; the raw pointer could not be tested
    // after that.
    Ref<SceneObject> ref(poof);
    runtime().RunFrames(40);
    EXPECT_FALSE(ref);
    Instantiate(runtime().content().LoadTemplate("templates/Bad.json", error));
    // An unknown preset is reported in the log while the template is instantiated, not through the
    // error string.
    EXPECT_TRUE(log.Contains("no preset \"sparkles\"", true));
    // Presets can be applied to a component that belongs to no object.
    ParticleSystem plain;
    for (const char* name : {"poof", "collect", "explosion", "confetti"}) EXPECT_TRUE(plain.ApplyPreset(name)) << name;
}

}  // namespace
