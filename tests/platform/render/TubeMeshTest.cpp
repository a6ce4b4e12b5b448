// Tubes through rope points.

#include <algorithm>
#include <cmath>

#include "platform/render/RenderFixture.h"
#include "platform/render/TubeMesh.h"

using namespace platform;

namespace {

// Build puts one ring of vertices around each point and joins neighbouring rings. The checks cover
// the counts, the distance of each vertex from its centre, the normals and the winding.
TEST(TubeMeshTest, RingsSitAtTheRadiusWithOutwardNormals) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        size_t rings;
        bool folded = false;  // doubles back on itself: its faces turn inside out there
    };
    const Case cases[] = {
        {"straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3},
        {"bent", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, 4},
        {"along y", {{0, 0, 0}, {0, 1, 0}}, 2},
        {"turning back", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 3, true},
        {"repeated points dropped", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 2},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        TubeMesh::Build(c.points, 0.25f, 6, mesh);
        ASSERT_EQ(mesh.vertices().size(), c.rings * 6) << c.name;
        // Each gap between rings has 6 sides of two triangles, so 6 x 6 indices: three rings give
        // 72. That leaves no room for end caps.
        EXPECT_EQ(mesh.triangles().size(), (c.rings - 1) * 6 * 6) << c.name;
        std::vector<Vector3> centres;
        // Only a repeat directly after its twin is dropped. The path that turns back returns to
        // its first point later, so it keeps all three.
        for (const Vector3& p : c.points)
            if (centres.empty() || centres.back() != p) centres.push_back(p);
        for (size_t v = 0; v < mesh.vertices().size(); ++v) {
            // Vertices are stored ring by ring, so with 6 sides vertex 13 belongs to ring 2.
            const Vector3 centre = centres[v / 6];
            const Vector3 offset = mesh.vertices()[v] - centre;
            // Holds at bends as well: rings there are tilted but not widened.
            EXPECT_NEAR(glm::length(offset), 0.25f, 1e-4f) << c.name << " vertex " << v;
            EXPECT_NEAR(glm::dot(glm::normalize(offset), mesh.normals()[v]), 1, 1e-4f) << c.name;
        }
        // Wound like the built-in shapes: counter-clockwise around the outward normal.
        const auto& t = mesh.triangles();
        const auto& p = mesh.vertices();
        // Where the path folds back, faces turn inside out, so the winding is checked only on the
        // other paths.
        for (size_t i = 0; !c.folded && i < t.size(); i += 3) {
            const Vector3 face = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
            EXPECT_GT(glm::dot(face, mesh.normals()[t[i]]), 0) << c.name << " triangle " << i / 3;
        }
    }
}

TEST(TubeMeshTest, TooFewPointsLeaveTheMeshEmpty) {
    Mesh mesh;
    // Two rings of 3 give the 6 vertices below. The same mesh is then used again, so Build has to
    // clear what it held before.
    TubeMesh::Build({{0, 0, 0}, {1, 0, 0}}, 0.1f, 2, mesh);  // sides raised to 3
    EXPECT_EQ(mesh.vertices().size(), 6u);
    // No point, a single point, and two equal points that count as one: none of them gives a
    // direction for a tube.
    for (const std::vector<Vector3>& points :
         {std::vector<Vector3>{}, std::vector<Vector3>{{1, 1, 1}},
          std::vector<Vector3>{{1, 1, 1}, {1, 1, 1}}}) {
        TubeMesh::Build(points, 0.1f, 8, mesh);
        EXPECT_TRUE(mesh.vertices().empty());
        EXPECT_TRUE(mesh.triangles().empty());
    }
}

TEST(TubeMeshTest, BoundsWithoutTheMeshAreTheBuiltMeshBounds) {
    // Exactly the same numbers: visibility decides on these without a mesh.
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        int sides;
    };
    const Case cases[] = {
        {"straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 6},
        {"bent in space", {{0.3f, -1, 2}, {1.1f, 0.2f, 2}, {1, 1.7f, 2.4f}, {1.5f, 1, 3.3f}}, 8},
        {"turning onto its side axis", {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 1, 1.001f}}, 5},
        {"turning back", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 7},
        {"repeated points", {{0, 0, 0}, {0, 0, 0}, {1, 2, 0}, {1, 2, 0}}, 3},
        {"sides raised to 3", {{0, 0, 0}, {1, 1, 1}}, 1},
        {"one point", {{1, 1, 1}}, 8},
        {"none", {}, 8},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        TubeMesh::Build(c.points, 0.13f, c.sides, mesh);
        // Compared for exact equality, so BoundsOf has to take the same steps as Build, down to
        // the rounding, the raised number of sides and the result for no points at all. A change
        // to the ring arithmetic of one must be made in the other.
        const Bounds b = TubeMesh::BoundsOf(c.points, 0.13f, c.sides);
        EXPECT_EQ(b.center, mesh.bounds().center) << c.name;
        EXPECT_EQ(b.extents, mesh.bounds().extents) << c.name;
    }
}

// Guards against the NaN or infinity that dividing by the length of a zero step would bring in.
bool Finite(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The path has a fixed layout: a given number of samples for each stretch between distinct points,
// then the last point. The test relies on it to find each original point and the stretch that a
// sample belongs to.
TEST(TubeMeshTest, TheSmoothPathRunsThroughEveryPointAndStaysNearIt) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        int samples;
        size_t distinct;  // points left once repeats go
    };
    const Case cases[] = {
        // The rope's own shapes.
        {"straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3, 3},
        {"held and bent",
         {{0, 0, 0}, {0.1f, 0.1f, 0}, {0.25f, 0.15f, 0}, {0.4f, 0.1f, 0}, {0.5f, 0, 0}},
         2,
         5},
        {"sharp corner", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 4, 3},
        // Bunched and repeated particles, as a slack rope lying on a ball has.
        {"bunched", {{0, 0, 0}, {1, 0, 0}, {1.00001f, 0, 0}, {2, 0, 0}}, 3, 4},
        {"repeated", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 2, 3},
        {"one sample: the points alone", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1, 3},
        {"samples raised to 1", {{0, 0, 0}, {1, 0, 0}}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector3> path;
        TubeMesh::SmoothPath(c.points, c.samples, path);
        const size_t samples = static_cast<size_t>(std::max(c.samples, 1));
        // Three distinct points with 3 samples give 2 x 3 + 1 = 7 path points.
        ASSERT_EQ(path.size(), (c.distinct - 1) * samples + 1);
        std::vector<Vector3> distinct;
        for (const Vector3& p : c.points)
            if (distinct.empty() || distinct.back() != p) distinct.push_back(p);
        // The original points are compared exactly, so they have to be copied through and not
        // recomputed by the curve.
        for (size_t i = 0; i < distinct.size(); ++i)
            EXPECT_EQ(path[i * samples], distinct[i]) << "point " << i;
        // Between two points the curve stays within reach of their chord: no loops.
        for (size_t i = 0; i < path.size(); ++i) {
            ASSERT_TRUE(Finite(path[i])) << "sample " << i;
            // Sample i lies on the stretch that starts at point i / samples. The last sample is
            // the last point itself, where the limit on the index makes both ends equal and the
            // chord 0.
            const Vector3 a = distinct[i / samples],
                          b = distinct[std::min(i / samples + 1, distinct.size() - 1)];
            const float chord = glm::distance(a, b);
            // No sample may be farther from the start of its stretch than 1.2 times the chord. For
            // the bunched points the chord is only about 0.00001, so a curve bent by their distant
            // neighbours would show up here.
            EXPECT_LE(glm::distance(path[i], a), chord * 1.2f + 1e-5f) << "sample " << i;
        }
    }
    std::vector<Vector3> path;
    for (const std::vector<Vector3>& few : {std::vector<Vector3>{}, std::vector<Vector3>{{1, 1, 1}},
                                            std::vector<Vector3>{{1, 1, 1}, {1, 1, 1}}}) {
        // The same vector is passed each time, so old points have to be replaced, not added to.
        TubeMesh::SmoothPath(few, 3, path);
        EXPECT_LE(path.size(), 1u);
    }
}

// EndInSphere shortens or extends one end of a path so that the end ring of the tube just fits
// inside a ball. The cases cover ends within the ball, short of it and beside it, and paths that
// shrink to a single point.
TEST(TubeMeshTest, EndsAreCutWhereThePathEntersTheSphere) {
    struct Case {
        const char* name;
        std::vector<Vector3> path;
        bool atStart;
        Vector3 center;
        float radius;
        // The new end is included. In the first case the points at 2 and 2.2 lie within 0.4 of the
        // centre and are dropped, then 1.8 is added, which leaves 0, 1 and 1.8. An end short of
        // the ball keeps both its points and gains one.
        size_t size;  // what is left
        Vector3 end;  // the new end
    };
    // Tube radius 0.1 in a ball of radius 0.5: the end ring sits 0.4 from the centre.
    const Case cases[] = {
        {"back inside",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.2f, 0, 0}},
         false,
         {2.2f, 0, 0},
         0.5f,
         3,
         {1.8f, 0, 0}},
        {"front inside",
         {{0, 0, 0}, {0.2f, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         true,
         {0, 0, 0},
         0.5f,
         3,
         {0.4f, 0, 0}},
        {"end off the centre still inside",
         {{0, 0, 0}, {1, 0, 0}, {1.9f, 0, 0}},
         false,
         {2, 0, 0},
         0.5f,
         3,
         {1.6f, 0, 0}},
        // A particle lagging outside the ball: the tube is carried on into it.
        {"end short of the ball", {{0, 0, 0}, {1, 0, 0}}, false, {2, 0, 0}, 0.5f, 3, {1.6f, 0, 0}},
        {"end beside the ball", {{0, 0, 0}, {1, 0, 0}}, false, {1, 1, 0}, 0.5f, 3, {1, 0.6f, 0}},
        // A ball thinner than the tube: the end goes to its centre.
        {"thin ball", {{0, 0, 0}, {1, 0, 0}}, false, {1, 0, 0}, 0.08f, 2, {1, 0, 0}},
        // All within the ball: nothing is left to draw.
        {"wholly inside",
         {{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}},
         false,
         {0, 0, 0},
         0.5f,
         1,
         {0, 0, 0}},
        {"coincident at the centre", {{0, 0, 0}, {0, 0, 0}}, true, {0, 0, 0}, 0.5f, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector3> path = c.path;
        TubeMesh::EndInSphere(path, c.atStart, c.center, c.radius, 0.1f);
        ASSERT_EQ(path.size(), c.size);
        for (const Vector3& p : path)
            ASSERT_TRUE(Finite(p));
        // Picks the end that was cut, the only one allowed to move.
        const Vector3 end = c.atStart ? path.front() : path.back();
        EXPECT_NEAR(glm::distance(end, c.end), 0, 1e-5f) << end.x << " " << end.y;
        // The other end is where it was.
        if (path.size() >= 2) {
            EXPECT_EQ(c.atStart ? path.back() : path.front(),
                      c.atStart ? c.path.back() : c.path.front());
        }
    }
    std::vector<Vector3> none;
    // An empty path has no end to move and must stay empty.
    TubeMesh::EndInSphere(none, false, {0, 0, 0}, 1, 0.1f);
    EXPECT_TRUE(none.empty());
}

TEST(TubeMeshTest, ACutAndSmoothedRopeEndsAtTheCutsAndBuildsCleanly) {
    // As the rope renderer does it: particles from a body at the origin to a
    // ball at (2, 0), bunched at both ends, cut at both surfaces, then bent.
    std::vector<Vector3> path = {{0, 0, 0},       {0, 0, 0},       {0.2f, 0.1f, 0}, {0.7f, 0.4f, 0},
                                 {1.3f, 0.4f, 0}, {1.8f, 0.1f, 0}, {2, 0, 0},       {2, 0, 0}};
    // Each call treats one end, and the second works on the path the first has left. Cutting comes
    // before smoothing, so that the curve starts and stops exactly at the cuts.
    TubeMesh::EndInSphere(path, true, {0, 0, 0}, 0.5f, 0.06f);
    TubeMesh::EndInSphere(path, false, {2, 0, 0}, 0.25f, 0.06f);
    const Vector3 start = path.front(), end = path.back();
    // The distance is the ball's radius less the tube's: 0.44 here, and 0.19 at the other end.
    EXPECT_NEAR(glm::length(start), 0.5f - 0.06f, 1e-5f);
    EXPECT_NEAR(glm::distance(end, Vector3(2, 0, 0)), 0.25f - 0.06f, 1e-5f);
    std::vector<Vector3> smooth;
    TubeMesh::SmoothPath(path, 3, smooth);
    // Exact, because smoothing keeps the points it is given.
    EXPECT_EQ(smooth.front(), start);
    EXPECT_EQ(smooth.back(), end);
    Mesh mesh;
    TubeMesh::Build(smooth, 0.06f, 8, mesh);
    // One ring of 8 for each point shows that the smoothed path holds no neighbouring repeats,
    // which Build would have dropped.
    EXPECT_EQ(mesh.vertices().size(), smooth.size() * 8);
    for (size_t v = 0; v < mesh.vertices().size(); ++v) {
        // The particles bunched at both ends are what could otherwise lead to a direction of zero
        // length.
        ASSERT_TRUE(Finite(mesh.vertices()[v])) << v;
        ASSERT_TRUE(Finite(mesh.normals()[v])) << v;
    }
}

using TubeDrawTest = render_test::RenderFixture;

TEST_F(TubeDrawTest, TubesAreDrawn) {
    MeshRenderer* r = Shape("Cube", {0, 0, 0}, 1, MakeMaterial({1, 0, 0, 1}));
    auto tube = std::make_shared<Mesh>();
    TubeMesh::Build({{-2, 0, 0}, {0, 0.5f, 0}, {2, 0, 0}}, 0.4f, 8, *tube);
    // Takes the place of the cube's mesh, so only the tube is drawn.
    r->GetComponent<MeshFilter>()->SetSharedMesh(tube);
    const render_test::Image image = Draw();
    // The path rises from y = 0 at x = -2 to 0.5 at x = 0, so at x = -1.5 its centre line is at
    // 0.125 and the reading falls on the middle of the tube.
    EXPECT_TRUE(render_test::Near(AtWorld(image, {-1.5f, 0.12f, 0}), {255, 0, 0}))
        << AtWorld(image, {-1.5f, 0.12f, 0});
    EXPECT_TRUE(render_test::Near(AtWorld(image, {1.5f, 0.12f, 0}), {255, 0, 0}));
    // This lies 1.5 below the bend, well outside the radius of 0.4.
    EXPECT_TRUE(render_test::Near(AtWorld(image, {0, -1, 0}), Bytes(kBackground)));
}

}  // namespace
