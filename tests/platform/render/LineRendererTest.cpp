// Width curves and the strips line renderers are drawn with.

#include "platform/render/AnimationCurve.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderFixture.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

TEST(AnimationCurveTest, ReadsBetweenKeysAndHoldsBeyondThem) {
    const AnimationCurve curve({{1, 3}, {0, 1}, {2, 3}});  // given out of order
    struct Case {
        float time, value;
    };
    // Sorted, the keys are (0, 1), (1, 3), (2, 3). Time 0.25 is a quarter of the way from 1 to 3,
    // giving 1.5; times -1 and 9 take the end keys' values.
    for (const Case c :
         {Case{-1, 1}, Case{0, 1}, Case{0.25f, 1.5f}, Case{1, 3}, Case{1.5f, 3}, Case{9, 3}})
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << c.time;
    // A curve without keys reads as 0, and one with a single key has that key's value even before
    // its time.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    EXPECT_FLOAT_EQ(AnimationCurve({{0.5f, 7}}).Evaluate(0), 7);
}

TEST(AnimationCurveTest, MovedAndAddedKeysStayInTimeOrder) {
    AnimationCurve curve({{0, 0.2f}, {1, 1}});
    // MoveKey and AddKey return the index where the key ends up, which can differ from the one
    // passed in.
    EXPECT_EQ(curve.MoveKey(1, {1, 0.6f}), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 0.6f);
    EXPECT_EQ(curve.AddKey({0.5f, 2}), 1);
    // The keys were at 0, 0.5 and 1; moving the first to time 2 shifts the others down and puts it
    // last, at index 2.
    EXPECT_EQ(curve.MoveKey(0, {2, 5}), 2);
    ASSERT_EQ(curve.length(), 3);
    EXPECT_FLOAT_EQ(curve.keys()[0].time, 0.5f);
    EXPECT_FLOAT_EQ(curve.keys()[2].value, 5);
    // An index without a key gives -1 and leaves the curve as it was.
    EXPECT_EQ(curve.MoveKey(7, {0, 0}), -1);
    EXPECT_EQ(curve.length(), 3);
}

class LineRendererTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        StartRuntime();
        line = runtime().world().Spawn("line")->AddComponent<LineRenderer>();
    }
    // The strip's width at point i: the distance between its two vertices.
    float WidthAt(int i) const { return glm::distance(vertices[2 * i], vertices[2 * i + 1]); }
    void Build(Vector3 eye = {0, 0, -10}) { line->BuildStrip(eye, vertices, normals, triangles); }

    LineRenderer* line = nullptr;
    std::vector<Vector3> vertices, normals;
    std::vector<uint32_t> triangles;
};

TEST_F(LineRendererTest, StripsFollowTheWidthCurveAlongTheLength) {
    // The spacing is uneven on purpose: the middle point is 1 of 4 units along, so the curve is
    // read at 0.25, not at 0.5. That gives 0.625, times the multiplier 2 is 1.25.
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    line->widthMultiplier = 2;
    line->SetWidthCurve(AnimationCurve({{0, 0.5f}, {1, 1}}));
    Build();
    ASSERT_EQ(vertices.size(), 6u);
    ASSERT_EQ(normals.size(), 6u);
    // Each segment is a quad of two triangles, sent once per winding: 2 * 4 * 3 = 24 indices.
    EXPECT_EQ(triangles.size(), 2u * 4 * 3);  // two segments, both windings
    EXPECT_NEAR(WidthAt(0), 1, 1e-5f);
    EXPECT_NEAR(WidthAt(1), 1.25f, 1e-5f);  // a quarter of the length
    EXPECT_NEAR(WidthAt(2), 2, 1e-5f);
    // The start and end widths include the multiplier: 0.5 * 2 and 1 * 2.
    EXPECT_FLOAT_EQ(line->startWidth(), 1);
    EXPECT_FLOAT_EQ(line->endWidth(), 2);
    // Facing the eye: the strip spreads across y, and the normals look back.
    EXPECT_NEAR(std::abs(vertices[0].y - vertices[1].y), 1, 1e-5f);
    EXPECT_NEAR(vertices[0].z, 0, 1e-5f);
    EXPECT_LT(normals[0].z, -0.99f);
}

TEST_F(LineRendererTest, LocalPointsMoveWithTheObject) {
    line->useWorldSpace = false;
    line->SetPositions({{0, 0, 0}, {0, 2, 0}});
    line->transform().SetPosition({5, 0, 0});
    EXPECT_EQ(line->WorldPositions()[1], Vector3(5, 2, 0));
    const Bounds b = line->bounds();
    EXPECT_NEAR(b.center.x, 5, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);  // half the width
    // Half the line's length of 2 plus the half width of 0.5, since the width pads the bounds past
    // the ends as well.
    EXPECT_NEAR(b.extents.y, 1.5f, 1e-5f);
    // The stored points are left alone by the transform; the flag decides how they are read, so
    // switching it back gives the original point.
    line->useWorldSpace = true;
    EXPECT_EQ(line->WorldPositions()[1], Vector3(0, 2, 0));
}

TEST_F(LineRendererTest, ShortOrDegenerateLinesGiveNoBrokenStrips) {
    // One point has no segment, so there is nothing to build.
    line->SetPositionCount(1);
    Build();
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(triangles.empty());

    // Repeated points and a segment seen end-on keep finite vertices.
    line->SetPositions({{0, 0, 0}, {0, 0, 0}, {0, 0, 3}, {1, 0, 3}});
    Build({0, 0, -10});
    ASSERT_EQ(vertices.size(), 8u);
    for (const Vector3& v : vertices)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));

    // Shrinking keeps the leading points, and growing again fills the new places with zeros.
    line->SetPositionCount(3);
    EXPECT_EQ(line->GetPosition(2), Vector3(0, 0, 3));
    line->SetPositionCount(5);
    EXPECT_EQ(line->GetPosition(4), Vector3(0));
    line->SetPosition(9, {1, 1, 1});  // out of range: ignored
    // Reading out of range gives zero as well.
    EXPECT_EQ(line->GetPosition(9), Vector3(0));
}

TEST_F(LineRendererTest, AuthoredLinesLoadTheirCurveAndPoints) {
    // The keys are written last first, so loading has to sort them: the start width is 1 * 0.5 and
    // the end width 0.2 * 0.5 = 0.1.
    content.Write("scenes/Lines.json", R"({"objects": [{"id": "beam", "components": [{
        "type": "LineRenderer", "useWorldSpace": false, "widthMultiplier": 0.5,
        "widthCurve": {"keys": [{"time": 1, "value": 0.2}, {"time": 0, "value": 1}]},
        "positions": [[0, 0, 0], [0, 3, 0]]}]}]})");
    ASSERT_TRUE(runtime().scenes().LoadNow("Lines"));
    LineRenderer* beam = nullptr;
    // The fixture has spawned a line of its own, so that one is passed over by name.
    for (LineRenderer* l : runtime().world().FindObjectsOfType<LineRenderer>())
        if (l->gameObject()->name != "line") beam = l;
    ASSERT_NE(beam, nullptr);
    EXPECT_FALSE(beam->useWorldSpace);
    EXPECT_EQ(beam->positionCount(), 2);
    EXPECT_FLOAT_EQ(beam->startWidth(), 0.5f);
    EXPECT_FLOAT_EQ(beam->endWidth(), 0.1f);
}

using LineDrawTest = render_test::RenderFixture;

TEST_F(LineDrawTest, LinesAreDrawnFacingTheCamera) {
    auto* l = runtime().world().Spawn("beam")->AddComponent<LineRenderer>();
    l->SetSharedMaterial(MakeMaterial({1, 0, 0, 1}));
    l->SetPositions({{-2, 0, 0}, {2, 0, 0}});
    l->widthMultiplier = 1;
    const render_test::Rgb red{255, 0, 0};
    render_test::Rgb onLine = AtWorld(Draw(), {1, 0, 0});
    EXPECT_TRUE(render_test::Near(onLine, red)) << onLine;
    // Seen from above the camera the line still shows.
    camera->transform().SetPosition({0, 8, -6});
    // Aimed from (0, 8, -6) at the origin; the left-handed form matches a camera that looks along
    // +z.
    camera->transform().SetRotation(
        glm::quatLookAtLH(glm::normalize(Vector3(0, -8, 6)), Vector3(0, 1, 0)));
    const render_test::Image image = Draw();
    EXPECT_TRUE(render_test::Near(AtWorld(image, {1, 0, 0}), red)) << AtWorld(image, {1, 0, 0});
    // Seen at this slant, 1.5 along z is 1.5 * 0.8 = 1.2 across the view, beyond the half width of
    // 0.5.
    EXPECT_TRUE(render_test::Near(AtWorld(image, {1, 0, 1.5f}), Bytes(kBackground)));
    // Both windings are sent; the culled one covers nothing.
    EXPECT_EQ(renderer->stats().triangles, 4);
}

}  // namespace
