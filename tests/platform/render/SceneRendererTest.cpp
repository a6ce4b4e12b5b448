// What the GL backend draws, read back from an offscreen framebuffer.

#include "platform/render/RenderFixture.h"

namespace render_test {
namespace {

using SceneRendererTest = RenderFixture;

// With nothing in the world, two opposite corners have to show the camera's colour. With the
// camera disabled, the frame is plain grey and the cube at the origin is not drawn at all.
TEST_F(SceneRendererTest, ClearsToTheMainCameraBackgroundOrGreyWithoutOne) {
    const Image image = Draw();
    EXPECT_TRUE(Near(At(image, 0, 0), Bytes(kBackground))) << At(image, 0, 0);
    EXPECT_TRUE(Near(At(image, kWidth - 1, kHeight - 1), Bytes(kBackground)));
    EXPECT_EQ(renderer->stats().drawCalls, 0);

    camera->SetEnabled(false);
    Shape("Cube", {0, 0, 0}, 2, MakeMaterial({1, 0, 0, 1}));
    const Image none = Draw();
    EXPECT_TRUE(Near(At(none, kWidth / 2, kHeight / 2), {128, 128, 128}))
        << At(none, kWidth / 2, kHeight / 2);
    EXPECT_EQ(renderer->stats().drawCalls, 0);
}

// Each built-in shape must show its outside to the camera: a winding or
// culling mistake leaves the background.
TEST_F(SceneRendererTest, BuiltinShapesShowTheirFrontToTheCamera) {
    const Color color{0.2f, 0.6f, 0.4f, 1};
    for (const char* shape : {"Sphere", "Cube", "Quad", "Cylinder"}) {
        MeshRenderer* r = Shape(shape, {0, 0, 0}, 2, MakeMaterial(color));
        const Image image = Draw();
        EXPECT_TRUE(Near(At(image, kWidth / 2, kHeight / 2), Bytes(color)))
            << shape << " " << At(image, 45, 80);
        EXPECT_TRUE(Near(At(image, 2, 2), Bytes(kBackground))) << shape;
        // The exact count also shows that the shape of the previous round is gone, as the
        // statistics cover the last render alone.
        EXPECT_EQ(renderer->stats().triangles,
                  static_cast<int>(Mesh::Builtin(shape)->triangles().size() / 3));
        // Destroyed at once, so that the next round draws only its own shape.
        runtime().world().DestroyImmediate(r->gameObject());
    }
}

TEST_F(SceneRendererTest, WorldAxesLandWhereTheCameraPutsThem) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    Shape("Cube", {2, 0, 0}, 1, MakeMaterial(red));
    Shape("Cube", {-2, 0, 0}, 1, MakeMaterial(blue));
    Shape("Cube", {0, 3.5f, 0}, 1, MakeMaterial(green));
    const Image image = Draw();
    // AtWorld finds its pixel through the camera, so these checks show that the renderer and the
    // camera agree, not which way the axes point.
    EXPECT_TRUE(Near(AtWorld(image, {2, 0, 0}), Bytes(red))) << AtWorld(image, {2, 0, 0});
    EXPECT_TRUE(Near(AtWorld(image, {-2, 0, 0}), Bytes(blue))) << AtWorld(image, {-2, 0, 0});
    EXPECT_TRUE(Near(AtWorld(image, {0, 3.5f, 0}), Bytes(green))) << AtWorld(image, {0, 3.5f, 0});
    // And the camera puts +x right and +y up.
    EXPECT_GT(camera->WorldToScreenPoint({2, 0, 0}).x, kWidth * 0.6f);
    EXPECT_GT(camera->WorldToScreenPoint({0, 3.5f, 0}).y, kHeight * 0.6f);
}

// Three cubes start from one red material: one stays plain, one gets a property block and one gets
// its own instance. The colour has to travel with each instance for them to fit into one draw.
TEST_F(SceneRendererTest, BlocksAndOwnInstancesColourOneRendererInOneInstancedDraw) {
    auto shared = MakeMaterial({1, 0, 0, 1});
    MeshRenderer* plain = Shape("Cube", {-2, 0, 0}, 1, shared);
    MeshRenderer* blocked = Shape("Cube", {0, 0, 0}, 1, shared);
    MeshRenderer* own = Shape("Cube", {2, 0, 0}, 1, shared);
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", {0, 1, 0, 1});
    blocked->SetPropertyBlock(block);
    // Only the copy turns blue; the shared material must still be red at the end.
    own->material()->SetColorMain({0, 0, 1, 1});

    const Image image = Draw();
    EXPECT_TRUE(Near(AtWorld(image, plain->transform().position()), {255, 0, 0}));
    EXPECT_TRUE(Near(AtWorld(image, blocked->transform().position()), {0, 255, 0}));
    EXPECT_TRUE(Near(AtWorld(image, own->transform().position()), {0, 0, 255}));
    // Grouping by material object would give two draws here, because the third cube has a material
    // of its own.
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    EXPECT_EQ(renderer->stats().instances, 3);
    EXPECT_EQ(shared->color(), (Color{1, 0, 0, 1}));
}

// Each case hides a fresh cube in another way and expects the background in the middle of the
// view. The cube is destroyed afterwards, so no case inherits the state that an earlier one
// changed.
TEST_F(SceneRendererTest, HiddenRenderersAreLeftOut) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*hide)(MeshRenderer&);
    };
    const Case cases[] = {
        {"renderer disabled", [](MeshRenderer& r) { r.SetEnabled(false); }},
        {"object inactive", [](MeshRenderer& r) { r.gameObject()->SetActive(false); }},
        {"behind the camera",
         [](MeshRenderer& r) {
             // The camera stands at z = -10 and looks along +z, so this is 10 units behind it.
             r.transform().SetPosition({0, 0, -20});
         }},
        {"shrunk to nothing", [](MeshRenderer& r) { r.transform().SetLocalScale(Vector3(0)); }},
        {"no mesh", [](MeshRenderer& r) { r.GetComponent<MeshFilter>()->SetSharedMesh(nullptr); }},
    };
    for (const Case& c : cases) {
        MeshRenderer* r = Shape("Cube", {0, 0, 0}, 2, MakeMaterial({1, 0, 0, 1}));
        c.hide(*r);
        const Image image = Draw();
        EXPECT_TRUE(Near(At(image, kWidth / 2, kHeight / 2), Bytes(kBackground)))
            << c.name << " " << At(image, kWidth / 2, kHeight / 2);
        runtime().world().DestroyImmediate(r->gameObject());
    }
}

// Smaller z is nearer to the camera. The red shape is at z = -1 in both rounds, made first in one
// and second in the other, so the middle has to be red each time. Using a cube and a sphere keeps
// the two from sharing a mesh.
TEST_F(SceneRendererTest, NearerOpaqueThingsHideFartherOnesWhateverTheOrder) {
    for (bool nearFirst : {true, false}) {
        MeshRenderer* a = Shape("Cube", nearFirst ? Vector3(0, 0, -1) : Vector3(0, 0, 1), 2,
                                MakeMaterial(nearFirst ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1}));
        MeshRenderer* b = Shape("Sphere", nearFirst ? Vector3(0, 0, 1) : Vector3(0, 0, -1), 2,
                                MakeMaterial(nearFirst ? Color{0, 0, 1, 1} : Color{1, 0, 0, 1}));
        const Image image = Draw();
        EXPECT_TRUE(Near(At(image, kWidth / 2, kHeight / 2), {255, 0, 0})) << nearFirst;
        runtime().world().DestroyImmediate(a->gameObject());
        runtime().world().DestroyImmediate(b->gameObject());
    }
}

// Two half see-through quads over an opaque one: the result is the same
// whichever was made first, because they are drawn far to near.
TEST_F(SceneRendererTest, SeeThroughColoursBlendFarToNear) {
    // This opaque quad stays for both rounds; only the two see-through ones are made again in the
    // other order.
    Shape("Quad", {0, 0, 4}, 4, MakeMaterial({0, 0, 1, 1}));
    for (bool farFirst : {true, false}) {
        auto make = [&](bool far) {
            return Shape("Quad", {0, 0, far ? 2.0f : 0.0f}, 4,
                         MakeMaterial(far ? Color{0, 1, 0, 0.5f} : Color{1, 0, 0, 0.5f}));
        };
        MeshRenderer* first = make(farFirst);
        MeshRenderer* second = make(!farFirst);
        const Image image = Draw();
        // red/2 + (green/2 + blue/2)/2
        EXPECT_TRUE(Near(At(image, kWidth / 2, kHeight / 2), {128, 64, 64}, 3))
            << farFirst << " " << At(image, kWidth / 2, kHeight / 2);
        // All three quads use the same mesh, yet each takes its own draw.
        EXPECT_EQ(renderer->stats().drawCalls, 3);
        runtime().world().DestroyImmediate(first->gameObject());
        runtime().world().DestroyImmediate(second->gameObject());
    }
}

TEST_F(SceneRendererTest, LitShapesAreBrighterTowardTheUpperLeftLight) {
    auto lit = MakeMaterial({0.5f, 0.5f, 0.5f, 1}, "Lit");
    MeshRenderer* ball = Shape("Sphere", {0, 0, 0}, 4, lit);
    auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
    const Image image = Draw();
    // The two points mirror each other in x and y at the same depth, so only the direction of the
    // light sets them apart. Both are near the surface of the ball, whose radius is 2.
    const Rgb upperLeft = AtWorld(image, {-0.9f, 0.9f, -1.4f});
    const Rgb lowerRight = AtWorld(image, {0.9f, -0.9f, -1.4f});
    // Brightness is the sum of three channels, so 60 is a mean difference of 20 for each.
    EXPECT_GT(brightness(upperLeft), brightness(lowerRight) + 60) << upperLeft << " " << lowerRight;

    // The rim light lifts the silhouette; the highlight the lit side.
    const Vector3 edge{1.95f, 0, 0};
    const Vector3 highlight{-0.38f, 0.66f, -1.85f};
    // Read before the material changes, as the later checks measure the gain against these values.
    const Rgb edgeBefore = AtWorld(image, edge), highlightBefore = AtWorld(image, highlight);
    ball->material()->SetFloat("_Rim", 1);
    ball->material()->SetFloat("_Smoothness", 1);
    const Image glossy = Draw();
    EXPECT_GT(brightness(AtWorld(glossy, edge)), brightness(edgeBefore) + 30)
        << AtWorld(glossy, edge);
    EXPECT_GT(brightness(AtWorld(glossy, highlight)), brightness(highlightBefore) + 30);
}

// The middle of the front face and a point 0.05 from its edge are compared before and after the
// outline is turned on. The face starts evenly lit; afterwards only the point near the edge may
// darken.
TEST_F(SceneRendererTest, BlocksWithAnOutlineDarkenTowardTheirEdges) {
    MeshRenderer* block = Shape("Cube", {0, 0, 0}, 4, MakeMaterial({0.8f, 0.8f, 0.8f, 1}, "Lit"));
    const Vector3 centre{0, 0, -2}, nearEdge{1.95f, 0, -2};
    auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
    const Image flat = Draw();
    EXPECT_NEAR(brightness(AtWorld(flat, nearEdge)), brightness(AtWorld(flat, centre)), 6);
    // Goes to the block's own material instance, made by this call.
    block->material()->SetFloat("_Bevel", 0.3f);
    const Image outlined = Draw();
    // The outline must not reach the middle of the face.
    EXPECT_NEAR(brightness(AtWorld(outlined, centre)), brightness(AtWorld(flat, centre)), 6);
    EXPECT_LT(brightness(AtWorld(outlined, nearEdge)), brightness(AtWorld(flat, nearEdge)) - 60)
        << AtWorld(outlined, nearEdge);
}

TEST_F(SceneRendererTest, BackdropsFadeFromTheirColourAtTheTopToTheirBottomColour) {
    auto backdrop = MakeMaterial({1, 0, 0, 1}, "Backdrop");
    MeshRenderer* r = Shape("Quad", {0, 0, 0}, 12, backdrop);
    // Without a bottom colour of its own it fades to a pale lilac.
    const Image lilac = Draw();
    // Not quite pure red, since the quad reaches a little past the view and the first row already
    // lies slightly inside the fade.
    EXPECT_TRUE(Near(At(lilac, kWidth / 2, 0), {250, 5, 5}, 8)) << At(lilac, kWidth / 2, 0);
    EXPECT_TRUE(Near(At(lilac, kWidth / 2, kHeight - 1), {225, 214, 247}, 8))
        << At(lilac, kWidth / 2, kHeight - 1);

    MaterialPropertyBlock block;
    block.SetColor("_BottomColor", {0, 0, 1, 1});
    // The bottom colour comes from the renderer's block here, and the material itself stays as it
    // was.
    r->SetPropertyBlock(block);
    const Image blue = Draw();
    EXPECT_TRUE(Near(At(blue, kWidth / 2, kHeight - 1), {5, 0, 250}, 8))
        << At(blue, kWidth / 2, kHeight - 1);
    // Halfway down, red and blue count equally, so the fade is even.
    EXPECT_TRUE(Near(At(blue, kWidth / 2, kHeight / 2), {128, 0, 128}, 8))
        << At(blue, kWidth / 2, kHeight / 2);
}

TEST_F(SceneRendererTest, EditedMeshesAreUploadedAgainAndForgottenWhenUnused) {
    MeshRenderer* r = Shape("Quad", {0, 0, 0}, 1, MakeMaterial({1, 0, 0, 1}));
    // A clone, because the built-in quad is shared and the edit below would move it for its other
    // users.
    auto mesh = Mesh::Builtin("Quad")->Clone();
    r->GetComponent<MeshFilter>()->SetSharedMesh(mesh);
    Draw();
    EXPECT_EQ(renderer->stats().uploads, 1);
    EXPECT_TRUE(Near(AtWorld(Draw(), {0, 0, 0}), {255, 0, 0}));
    // The count belongs to the latest render alone: the second draw found the mesh already
    // uploaded.
    EXPECT_EQ(renderer->stats().uploads, 0);

    std::vector<Vector3> moved = mesh->vertices();
    for (Vector3& v : moved)
        v.x += 2;
    // Setting the vertices marks the mesh as changed, so the next draw uploads it once more. The
    // object has scale 1 and sits at the origin, so a shift of 2 in the mesh is 2 in the world.
    mesh->SetVertices(moved);
    const Image image = Draw();
    EXPECT_EQ(renderer->stats().uploads, 1);
    EXPECT_TRUE(Near(AtWorld(image, {0, 0, 0}), Bytes(kBackground)));
    EXPECT_TRUE(Near(AtWorld(image, {2, 0, 0}), {255, 0, 0}));

    EXPECT_EQ(renderer->cachedMeshCount(), 1u);
    runtime().world().DestroyImmediate(r->gameObject());
    // The local pointer still keeps the mesh alive, so the entry has to go through lack of use. It
    // need not go at once, only within these 130 renders.
    for (int i = 0; i < 130; ++i)
        renderer->Render(runtime().world(), kWidth, kHeight);
    EXPECT_EQ(renderer->cachedMeshCount(), 0u);
}

// Indices past the vertices must not reach the GPU.
TEST_F(SceneRendererTest, TrianglesWithIndicesPastTheVerticesAreDropped) {
    MeshRenderer* r = Shape("Quad", {0, 0, 0}, 2, MakeMaterial({1, 0, 0, 1}));
    auto mesh = Mesh::Builtin("Quad")->Clone();
    // The first triangle is valid and the second names vertex 99, which the quad does not have.
    // Only the second is dropped, and as a whole.
    mesh->SetTriangles({0, 2, 1, 0, 3, 99});
    r->GetComponent<MeshFilter>()->SetSharedMesh(mesh);
    Draw();
    EXPECT_EQ(renderer->stats().triangles, 1);
}

}  // namespace
}  // namespace render_test
