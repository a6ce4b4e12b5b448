#pragma once
// The OpenGL ES 3 backend: draws every active mesh renderer of the world
// through the main camera into the bound framebuffer. Forward shading with
// one light from the upper left, a sky/ground ambient, a highlight and a
// rim light; renderers sharing a mesh are drawn in one instanced call.
// Material shaders: "Lit" (the default), "Unlit" (the colour as it is) and
// "Backdrop" (a vertical gradient from "_BaseColor" at the top to
// "_BottomColor" at the bottom of the mesh; the nearest one is drawn as a
// full-screen pass behind everything, holding its end colours past the
// mesh's edges, so it fills a window of any shape).
// Line renderers are drawn as strips facing the camera, sprite renderers as
// see-through pictures; a material's "_BaseMap" picture, scaled and moved by
// "_BaseMap_ST", is laid over the mesh's x-y plane.
// Needs a current GL context for its whole life.

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GLProgram.h"
#include "platform/render/Mesh.h"

namespace platform {

class World;
class Mesh;
class Camera;
class Material;
class SceneObject;

class SceneRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int instances = 0;
        int triangles = 0;
        int uploads = 0;        // meshes sent to the GPU this frame
        int samples = 0;        // per pixel when multisampled, else 0
        bool edgePass = false;  // the edge smoothing pass ran
        int softEdged = 0;      // things drawn with soft silhouettes
    };

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False when the shaders did not build; `error()` says why.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Clears to the main camera's background and draws the scene. Without a
    // main camera only the clear happens.
    void Render(World& world, int width, int height);

    const Stats& stats() const { return stats_; }
    // Meshes with GPU buffers; those no renderer used for a while are freed.
    size_t cachedMeshCount() const { return meshes_.size(); }

    // Toward the light, in world space: from the upper left, in front.
    Vector3 lightDirection = glm::normalize(Vector3(-0.35f, 0.6f, -0.7f));
    Vector3 lightColor{0.75f, 0.73f, 0.7f};
    Vector3 ambientSky{0.5f, 0.52f, 0.58f};
    Vector3 ambientGround{0.36f, 0.34f, 0.36f};

    // The ways of drawing, each switchable so its cost can be compared.
    // The nearest "Backdrop" mesh as one full-screen gradient pass behind
    // the opaque things (off: through the lit shader as its own quad).
    bool cheapBackdrop = true;
    // Ambient and diffuse light per vertex and the highlight by squarings
    // (off: all per pixel and the highlight by pow(), as exact as it is dear).
    bool cheapLighting = true;
    // Texture lookups only for things with a picture (off: every pixel
    // samples, the untextured ones a white texel).
    bool sampleOnlyPictures = true;
    // Untextured lit things through programs of their own that leave out
    // what they never use: boxes (the walls) with the light and rim from
    // their corners, the rest matte or glossy (off: everything through the
    // one all-purpose program); untextured unlit things as their colour.
    bool specialisedPrograms = true;
    // Samples per pixel for smooth edges: the scene is drawn into a
    // multisampled framebuffer and resolved into the bound one before the
    // overlays. 0 or 1: straight into the bound framebuffer. Lowered to
    // what the driver offers; set to 0 when it offers none.
    int samples = 4;
    // Smooth edges without multisampling: the scene is drawn into a texture
    // of our own and laid over the bound framebuffer in one full-screen pass
    // that blends across edges of high contrast in brightness and leaves
    // flat areas exactly as they were. Used only when not multisampled; on
    // the software rasteriser it costs about as much as 4 samples.
    bool edgeSmoothing = true;
    // Smooth edges at almost no cost: the round things (balls, coins, the
    // body, ropes, the finish ring) fade out over the last pixel of their
    // outline and are drawn, blended, after the walls and the backdrop,
    // among the see-through things far to near.
    // Walls and boxes keep their edges. Used only when neither the
    // multisampling nor the edge pass smooths the frame.
    bool softSilhouettes = true;

    // Profiling only: while set, every draw is waited for (glFinish) before
    // and after, and its time added here. It slows the frame down; the sum
    // still shows which draws cost the most.
    struct DrawTime {
        std::string what;  // the drawn object's name, the mesh's, and the pass
        double ms = 0;
        int instances = 0;
    };
    std::vector<DrawTime>* drawTimes = nullptr;

private:
    struct GpuMesh {
        GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
        uint64_t version = 0;
        GLsizei indexCount = 0;
        uint64_t lastUsedFrame = 0;
    };
    // One renderer's data for the instance stream: model matrix, normal
    // matrix columns with the shading parameters in their w, colour.
    struct Instance {
        float model[16];
        float normal0[4];  // w: smoothness
        float normal1[4];  // w: rim strength
        float normal2[4];  // w: 1 for unlit
        float color[4];
        float outline[4];  // edge darkening width (0: none), world scale
        float st[4];       // texture scale (xy) and offset (zw)
    };
    struct Item {
        const Mesh* mesh;
        Instance instance;
        float depth;  // along the view axis, for sorting see-through items
        GLuint texture;
        const SceneObject* owner = nullptr;  // named in draw timings
        uint8_t program = 0;                 // one of the k...Program below
        bool round = true;  // a surface that turns away at its outline (not a quad or strip)
    };
    static constexpr uint8_t kFullProgram = 0, kGlossyProgram = 1, kMatteProgram = 2,
                             kFlatProgram = 3, kUnlitProgram = 4, kBevelledProgram = 5,
                             kSoftGlossyProgram = 6, kSoftMatteProgram = 7;

    struct Batch {
        size_t first, end;
        float nearest;
    };
    struct Backdrop {
        bool found = false;
        float distance = 0;  // clip w of its centre, to pick the nearest
        float depth = 0;     // normalised device depth
        Color top, bottom;
        float bottomRow = 0, topRow = 1;
    };
    struct LitProgram {
        GLProgram program;
        GLint viewProj = -1, eye = -1, lightDir = -1, lightColor = -1, sky = -1, ground = -1,
              baseMap = -1, textured = -1;
        bool Build(const char* vertex, const char* fragment, std::string& error);
    };

    static void ConsiderBackdrop(Backdrop& backdrop, const Matrix4& viewProj, const Matrix4& model,
                                 const Color& top, const Color& bottom, int height);
    // Binds the multisampled framebuffer (made or remade to this size);
    // false when there is none to draw into.
    bool BindMultisample(int width, int height);
    void Resolve(int width, int height);
    void ReleaseMultisample();
    // Binds the scene texture's framebuffer (made or remade to this size);
    // false when there is none to draw into.
    bool BindSceneTexture(int width, int height);
    // The edge smoothing pass from the scene texture into the target.
    void SmoothEdges(int width, int height);
    void ReleaseSceneTexture();
    static Instance MakeInstance(const Matrix4& model, const Color& color, const Color& bottom,
                                 const Material* material);
    GpuMesh& Upload(const Mesh& mesh);
    static GLuint MakeTexture(const uint8_t* rgba, int width, int height);
    // The texture of a content path, loaded once; white when it cannot be read.
    GLuint Texture(const std::string& path);
    void ReleaseUnused();
    void DrawBatch(const GpuMesh& gpu, size_t firstInstance, size_t count);
    // Runs one draw, timed when `drawTimes` is set.
    template <typename Draw>
    void Timed(const char* pass, const Item* item, int instances, Draw&& draw);

    bool ok_ = false;
    std::string error_;
    LitProgram lit_, litExact_, glossy_, matte_, flat_, unlit_, bevelled_, softGlossy_, softMatte_;
    GLProgram backdrop_;
    GLint backdropDepthLocation_ = -1, backdropTopLocation_ = -1, backdropBottomLocation_ = -1,
          backdropRowsLocation_ = -1;
    GLuint emptyVao_ = 0;
    GLint target_ = 0;
    GLuint msaaFramebuffer_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaWidth_ = 0, msaaHeight_ = 0, msaaSamples_ = 0;
    bool msaaChecked_ = false;
    GLProgram edgeProgram_;
    GLint edgeSceneLocation_ = -1;
    GLuint sceneFramebuffer_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    std::vector<Batch> batches_;
    std::vector<Item> sorted_;
    GLuint whiteTexture_ = 0;
    std::unordered_map<std::string, GLuint> textures_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::unordered_map<int, GpuMesh> meshes_;  // by the mesh's instance id
    // The strips of line renderers, rebuilt every frame, by renderer id.
    struct LineMesh {
        std::shared_ptr<Mesh> mesh;
        uint64_t lastUsedFrame = 0;
    };
    std::unordered_map<int, LineMesh> lines_;
    std::vector<Vector3> lineVertices_, lineNormals_;
    std::vector<uint32_t> lineTriangles_;
    uint64_t frame_ = 0;
    Stats stats_;
    std::vector<Item> opaque_, transparent_;  // soft-edged things among the see-through
    std::vector<Item> soft_;
    std::vector<Instance> stream_;
};

}  // namespace platform
