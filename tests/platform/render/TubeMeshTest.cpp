// Tubes through rope points.

#include "platform/render/RenderFixture.h"
#include "platform/render/TubeMesh.h"

using namespace platform;

namespace {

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
        EXPECT_EQ(mesh.triangles().size(), (c.rings - 1) * 6 * 6) << c.name;
        std::vector<Vector3> centres;
        for (const Vector3& p : c.points)
            if (centres.empty() || centres.back() != p) centres.push_back(p);
        for (size_t v = 0; v < mesh.vertices().size(); ++v) {
            const Vector3 centre = centres[v / 6];
            const Vector3 offset = mesh.vertices()[v] - centre;
            EXPECT_NEAR(glm::length(offset), 0.25f, 1e-4f) << c.name << " vertex " << v;
            EXPECT_NEAR(glm::dot(glm::normalize(offset), mesh.normals()[v]), 1, 1e-4f) << c.name;
        }
        // Wound like the built-in shapes: counter-clockwise around the outward normal.
        const auto& t = mesh.triangles();
        const auto& p = mesh.vertices();
        for (size_t i = 0; !c.folded && i < t.size(); i += 3) {
            const Vector3 face = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
            EXPECT_GT(glm::dot(face, mesh.normals()[t[i]]), 0) << c.name << " triangle " << i / 3;
        }
    }
}

TEST(TubeMeshTest, TooFewPointsLeaveTheMeshEmpty) {
    Mesh mesh;
    TubeMesh::Build({{0, 0, 0}, {1, 0, 0}}, 0.1f, 2, mesh);  // sides raised to 3
    EXPECT_EQ(mesh.vertices().size(), 6u);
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
        const Bounds b = TubeMesh::BoundsOf(c.points, 0.13f, c.sides);
        EXPECT_EQ(b.center, mesh.bounds().center) << c.name;
        EXPECT_EQ(b.extents, mesh.bounds().extents) << c.name;
    }
}

using TubeDrawTest = render_test::RenderFixture;

TEST_F(TubeDrawTest, TubesAreDrawn) {
    MeshRenderer* r = Shape("Cube", {0, 0, 0}, 1, MakeMaterial({1, 0, 0, 1}));
    auto tube = std::make_shared<Mesh>();
    TubeMesh::Build({{-2, 0, 0}, {0, 0.5f, 0}, {2, 0, 0}}, 0.4f, 8, *tube);
    r->GetComponent<MeshFilter>()->SetSharedMesh(tube);
    const render_test::Image image = Draw();
    EXPECT_TRUE(render_test::Near(AtWorld(image, {-1.5f, 0.12f, 0}), {255, 0, 0}))
        << AtWorld(image, {-1.5f, 0.12f, 0});
    EXPECT_TRUE(render_test::Near(AtWorld(image, {1.5f, 0.12f, 0}), {255, 0, 0}));
    EXPECT_TRUE(render_test::Near(AtWorld(image, {0, -1, 0}), Bytes(kBackground)));
}

}  // namespace
