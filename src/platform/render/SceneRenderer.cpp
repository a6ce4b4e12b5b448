/*
 * Draws a world for one frame. Render gathers mesh, sprite and line renderers into items, picks a
 * shader program for each, sorts them, streams their instance data into one buffer, then draws
 * opaque batches, the backdrop and blended things. Upload and Texture fill GPU caches on demand,
 * DrawBatch draws a slice of the instance buffer, and ReleaseUnused drops meshes that have gone
 * idle. The scene may first go into a framebuffer of its own, which Resolve or SmoothEdges carries
 * to the caller's target. A current GL context is needed throughout, in the destructor too.
 */
#include "platform/render/SceneRenderer.h"

#include <stb_image.h>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace platform {

namespace {

// Attribute slots: 0 position, 1 normal, 2-5 model, 6-8 normal matrix, 9 colour,
// 10 outline width and world scale, 11 texture scale and offset, 12 texture
// coordinates (per vertex: the mesh's x and y, so quads and block fronts
// show a whole picture).
constexpr GLuint kModelAttr = 2, kNormalMatAttr = 6, kColorAttr = 9, kOutlineAttr = 10,
                 kStAttr = 11, kUvAttr = 12;
// Meshes unused for this many frames give their buffers back.
constexpr uint64_t kKeepUnusedFrames = 120;

// Used by the lit and unlit programs. The w parts of the three normal-matrix columns carry
// smoothness, rim and mode, which come out together as vShading. FLAT_FACES moves the view, half
// and rim terms to the vertices, and PIXEL_DIFFUSE leaves out the light per vertex because the
// fragment stage then works it out.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aNormal0;
layout(location = 7) in vec4 aNormal1;
layout(location = 8) in vec4 aNormal2;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aOutline;
layout(location = 11) in vec4 aST;
layout(location = 12) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vLocal;
out vec3 vLight;
out vec4 vOutline;
out vec2 vUv;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShading;
#ifdef FLAT_FACES
uniform vec3 uEye;
out vec3 vView;
out vec3 vHalf;
out vec3 vRim;
#endif
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLocal = aPosition;
    vUv = aUv * aST.xy + aST.zw;
    vOutline = aOutline;
    vNormal = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz) * aNormal;
    vColor = aColor;
    vShading = vec3(aNormal0.w, aNormal1.w, aNormal2.w);
#ifdef FLAT_FACES
    // Boxes: every corner of a face has the face's normal, so a unit normal
    // here is unit at every pixel, and the rim, which hardly changes across
    // a face, is lit here too.
    vNormal = normalize(vNormal);
    vView = normalize(uEye - world.xyz);
    vHalf = uLightDir + vView;
    float f = 1.0 - max(dot(vNormal, vView), 0.0);
    vRim = vShading.y * f * f * f * mix(vec3(1.0), aColor.rgb, 0.4);
#endif
#ifndef PIXEL_DIFFUSE
    // Ambient and diffuse light per vertex: exact on the flat faces of
    // blocks, smooth enough on the round meshes, and no work per pixel.
    vec3 n = normalize(vNormal);
    vLight = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) +
             max(dot(n, uLightDir), 0.0) * uLightColor;
#endif
    gl_Position = uViewProj * world;
}
)";

// One source built in several variants, where each define removes or adds work. With none it
// handles every mode, testing the interpolated mode against 1.5 and 0.5, not for equality. The
// highlight's shortcut stays close to pow(): for a power of 96 and nh of 0.99 it gives 0.88^8,
// about 0.36, against 0.38. In the bevel the middle of three distances counts: on a unit cube, the
// point (0.5, 0.48, 0) has distances 0, 0.02 and 0.5, so it lies 0.02 from its edge.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vShading;  // smoothness, rim, mode (0 lit, 1 unlit, 2 backdrop)
in vec3 vLocal;
in vec4 vOutline;  // width in world units, world scale; a backdrop's bottom colour
in vec2 vUv;
uniform sampler2D uBaseMap;
uniform bool uTextured;
uniform vec3 uEye;
// The same precision as the vertex stage, which shares them.
uniform highp vec3 uLightDir;
uniform highp vec3 uLightColor;
uniform highp vec3 uAmbientSky;
uniform highp vec3 uAmbientGround;
in vec3 vLight;
out vec4 fragColor;
void main() {
#if defined(UNLIT)
    // Untextured, unlit: glows, sparks, confetti.
    fragColor = vColor;
    return;
#endif
#if defined(MATTE)
    // Lit, untextured, no highlight or rim: the walls, most of the screen.
    vec4 base = vColor;
    vec3 color = base.rgb * vLight;
#else
    if (vShading.z > 1.5) {
        // A backdrop: its colour at the top, fading to its bottom colour.
        fragColor = vec4(mix(vOutline.rgb, vColor.rgb, clamp(vLocal.y + 0.5, 0.0, 1.0)), vColor.a);
        return;
    }
    // Untextured things skip the sampling: filtering a texture is the dearest
    // step on the software rasteriser, and most things have no picture.
#ifdef GLOSSY
    vec4 base = vColor;
#else
    vec4 base = uTextured ? vColor * texture(uBaseMap, vUv) : vColor;
#endif
    if (vShading.z > 0.5) {
        fragColor = base;
        return;
    }
#ifdef PIXEL_DIFFUSE
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uLightDir), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 color = base.rgb * (ambient + diffuse * uLightColor);
#else
    vec3 color = base.rgb * vLight;
    // Only the glossy things need the normal per pixel.
    vec3 n = vNormal;
    if (vShading.x > 0.0 || vShading.y > 0.0) n = normalize(vNormal);
#endif
    vec3 v = vec3(0.0);
    if (vShading.x > 0.0 || vShading.y > 0.0) v = normalize(uEye - vWorld);
    float smoothness = vShading.x;
    if (smoothness > 0.0) {
        vec3 h = normalize(uLightDir + v);
        float nh = max(dot(n, h), 0.0);
        float power = mix(8.0, 96.0, smoothness);
#ifdef POW_SPECULAR
        float highlight = pow(nh, power);
#else
        // pow(nh, power) as (1 - (1 - nh) power / 8)^8: three squarings in
        // place of the exp2/log2 pair the software rasteriser calls out for.
        float highlight = max(1.0 - (1.0 - nh) * power * 0.125, 0.0);
        highlight *= highlight;
        highlight *= highlight;
        highlight *= highlight;
#endif
        color += uLightColor * smoothness * highlight;
    }
    // The rim takes a little of the base colour so jelly edges glow, not whiten.
    if (vShading.y > 0.0) {
        // Cubed by hand: pow() is dear on the software rasteriser.
        float f = 1.0 - max(dot(n, v), 0.0);
        color += vShading.y * f * f * f * mix(vec3(1.0), base.rgb, 0.4);
    }
#endif
    if (vOutline.x > 0.0) {
        // Blocks: darken toward their edges. On a face one distance is zero;
        // the middle one is the distance to the nearest edge.
        vec3 d = (0.5 - abs(vLocal)) * vOutline.yzw;
        float lo = min(d.x, min(d.y, d.z));
        float hi = max(d.x, max(d.y, d.z));
        float edge = d.x + d.y + d.z - lo - hi;
        color *= mix(0.7, 1.0, smoothstep(0.0, vOutline.x, edge));
    }
#ifdef SOFT_EDGE
    // Round things fade out over the last pixel before their outline, where
    // the surface turns away from the eye, blended over what is behind:
    // smooth silhouettes with no pass over the whole screen.
    // The facing squared grows in step with the distance in from the
    // outline (as 1 - sin does near a sphere's rim), so this ramp is one
    // pixel wide whatever the size on screen.
    float facing = dot(normalize(vNormal), normalize(uEye - vWorld));
    float inward = facing * abs(facing);
    float coverage = clamp(inward / max(fwidth(inward), 1e-4), 0.0, 1.0);
    if (coverage < 0.02) discard;
    fragColor = vec4(min(color, vec3(1.0)), base.a * coverage);
#else
    fragColor = vec4(min(color, vec3(1.0)), base.a);
#endif
}
)";

// Lit, untextured boxes, matte or glossy (the walls, most of the screen),
// their edges darkened only where BEVEL is defined:
// the light and the rim from the vertices, the highlight per pixel with a
// single normalisation.
const char* kFlatFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
in vec3 vShading;
in vec3 vLocal;
in vec4 vOutline;
in vec3 vLight;
in vec3 vHalf;
in vec3 vRim;
uniform highp vec3 uLightColor;
out vec4 fragColor;
void main() {
    vec3 color = vColor.rgb * vLight + vRim;
    float smoothness = vShading.x;
    if (smoothness > 0.0) {
        float nh = max(dot(vNormal, normalize(vHalf)), 0.0);
        float power = mix(8.0, 96.0, smoothness);
        float highlight = max(1.0 - (1.0 - nh) * power * 0.125, 0.0);
        highlight *= highlight;
        highlight *= highlight;
        highlight *= highlight;
        color += uLightColor * smoothness * highlight;
    }
#ifdef BEVEL
    {
        vec3 d = (0.5 - abs(vLocal)) * vOutline.yzw;
        float lo = min(d.x, min(d.y, d.z));
        float hi = max(d.x, max(d.y, d.z));
        float edge = d.x + d.y + d.z - lo - hi;
        color *= mix(0.7, 1.0, smoothstep(0.0, vOutline.x, edge));
    }
#endif
    fragColor = vec4(min(color, vec3(1.0)), vColor.a);
}
)";

// The backdrop as one full-screen triangle at the backdrop's depth: only
// the pixels no opaque thing covered are shaded, with no lighting at all.
const char* kBackdropVertexShader = R"(#version 300 es
uniform float uDepth;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    gl_Position = vec4(corner, uDepth, 1.0);
}
)";

// Rows are window pixels, as gl_FragCoord is: with edges at 100 and 500, row 300 is the even mix.
// Beyond the edges the clamp holds the end colour. The two rows must differ; ConsiderBackdrop sees
// to that.
const char* kBackdropFragmentShader = R"(#version 300 es
precision mediump float;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec2 uRows;  // the window rows of the backdrop's bottom and top edges
out vec4 fragColor;
void main() {
    float t = clamp((gl_FragCoord.y - uRows.x) / (uRows.y - uRows.x), 0.0, 1.0);
    fragColor = mix(uBottom, uTop, t);
}
)";

// Edge smoothing over the finished scene. Where the brightness hardly
// changes around a pixel it is copied as it is; across an edge it is
// blended along the edge's direction, found from the four diagonal
// neighbours, from up to four filtered taps, the wider blend kept unless it
// overshoots the neighbourhood's range.
const char* kEdgeVertexShader = R"(#version 300 es
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* kEdgeFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uScene;
out vec4 fragColor;
// Below this brightness range, absolute or relative to the brightest
// neighbour, a pixel is left alone: flat areas and soft gradients.
const float kFloor = 0.05;
const float kRelative = 0.125;
// The farthest the blend reaches along an edge, in pixels.
const float kSpan = 8.0;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(ivec2 p, ivec2 last) { return texelFetch(uScene, clamp(p, ivec2(0), last), 0).rgb; }
void main() {
    ivec2 last = textureSize(uScene, 0) - 1;
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 middle = At(p, last);
    float m = Luma(middle);
    float nw = Luma(At(p + ivec2(-1, 1), last));
    float ne = Luma(At(p + ivec2(1, 1), last));
    float sw = Luma(At(p + ivec2(-1, -1), last));
    float se = Luma(At(p + ivec2(1, -1), last));
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(kFloor, hi * kRelative)) {
        fragColor = vec4(middle, 1.0);
        return;
    }
    vec2 texel = 1.0 / vec2(last + 1);
    vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-kSpan), vec2(kSpan)) * texel;
    vec2 uv = gl_FragCoord.xy * texel;
    vec3 near = 0.5 * (textureLod(uScene, uv - dir * (1.0 / 6.0), 0.0).rgb +
                       textureLod(uScene, uv + dir * (1.0 / 6.0), 0.0).rgb);
    vec3 wide = near * 0.5 + 0.25 * (textureLod(uScene, uv - dir * 0.5, 0.0).rgb +
                                     textureLod(uScene, uv + dir * 0.5, 0.0).rgb);
    float w = Luma(wide);
    fragColor = vec4(w < lo || w > hi ? near : wide, 1.0);
}
)";

// The lit program as it was, every light per pixel and the highlight by
// pow(), kept to compare against.
constexpr const char* kExactDefines = "POW_SPECULAR\n#define PIXEL_DIFFUSE";
// GLSL ES wants the #version line first, so the define goes in right after it. One call can set
// several: "GLOSSY\n#define SOFT_EDGE" becomes two lines.
std::string WithDefine(const char* source, const char* define) {
    std::string text = source;
    const size_t line = text.find('\n') + 1;
    return text.insert(line, std::string("#define ") + define + "\n");
}

}  // namespace

// Packs what the shaders need to know of one drawn thing into the layout that DrawBatch describes
// to GL. Without a material the thing is lit, with no gloss, rim or bevel. The texture scale and
// offset start at (1, 1, 0, 0), and Render overwrites them for pictures.
SceneRenderer::Instance SceneRenderer::MakeInstance(const Matrix4& model, const Color& color,
                                                    const Color& bottom, const Material* material) {
    Instance in{};
    // The matrix is stored column by column, and DrawBatch reads it back as four columns of 16
    // bytes each.
    std::memcpy(in.model, &model[0][0], sizeof in.model);
    // A shrunk-to-nothing object has no inverse; it covers no pixels anyway.
    const glm::mat3 linear(model);
    // The inverse transpose keeps normals at right angles to a surface that is scaled unevenly: a
    // scale of 2 along x halves the normal's x. The result is not of unit length, so the shaders
    // normalise it. An even scale below about 0.0001 falls under the limit, since its cube is
    // below 1e-12.
    const glm::mat3 normal =
        std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
    for (int c = 0; c < 3; ++c) {
        float* column = c == 0 ? in.normal0 : c == 1 ? in.normal1 : in.normal2;
        column[0] = normal[c][0];
        column[1] = normal[c][1];
        column[2] = normal[c][2];
    }
    // The conditional makes a temporary string; binding it to a const reference keeps it alive
    // until the function returns.
    const std::string& shader = material ? material->shader : std::string();
    const float mode = shader == "Backdrop" ? 2.0f : shader == "Unlit" ? 1.0f : 0.0f;
    in.normal0[3] = material ? std::clamp(material->GetFloat("_Smoothness"), 0.0f, 1.0f) : 0.0f;
    in.normal1[3] = material ? std::max(material->GetFloat("_Rim"), 0.0f) : 0.0f;
    // Written as exactly 0, 1 or 2, which is why Render can compare it for equality when it picks
    // a program.
    in.normal2[3] = mode;
    in.color[0] = color.r;
    in.color[1] = color.g;
    in.color[2] = color.b;
    in.color[3] = color.a;
    in.st[0] = 1;
    in.st[1] = 1;
    // The outline slot has two meanings. A backdrop carries its bottom colour there; anything else
    // carries its bevel width and the world length of its three axes.
    if (mode == 2.0f) {
        in.outline[0] = bottom.r;
        in.outline[1] = bottom.g;
        in.outline[2] = bottom.b;
    } else {
        // Zero switches the bevel off in the shaders, and negative widths are raised to it.
        in.outline[0] = material ? std::max(material->GetFloat("_Bevel"), 0.0f) : 0.0f;
        // These lengths turn distances inside the unit cube into world units, so the bevel stays
        // equally wide on a stretched block. On a cube 4 units long in x, local x 0.45 is (0.5 -
        // 0.45) * 4 = 0.2 from the end.
        in.outline[1] = glm::length(Vector3(model[0]));
        in.outline[2] = glm::length(Vector3(model[1]));
        in.outline[3] = glm::length(Vector3(model[2]));
    }
    return in;
}

bool SceneRenderer::LitProgram::Build(const char* vertex, const char* fragment,
                                      std::string& error) {
    // Uniform locations exist only in a linked program, so a failed build returns before asking
    // for them. They are looked up once here so that drawing need not search by name.
    if (!program.Build(vertex, fragment, error)) return false;
    viewProj = program.Uniform("uViewProj");
    eye = program.Uniform("uEye");
    lightDir = program.Uniform("uLightDir");
    lightColor = program.Uniform("uLightColor");
    sky = program.Uniform("uAmbientSky");
    ground = program.Uniform("uAmbientGround");
    baseMap = program.Uniform("uBaseMap");
    textured = program.Uniform("uTextured");
    return true;
}

SceneRenderer::SceneRenderer() {
    // The chain stops at the first program that fails, and error_ went into that build to take its
    // message. Flat programs need FLAT_FACES in the vertex stage, because their fragment stage
    // reads vHalf and vRim.
    ok_ =
        lit_.Build(kVertexShader, kFragmentShader, error_) &&
        glossy_.Build(kVertexShader, WithDefine(kFragmentShader, "GLOSSY").c_str(), error_) &&
        matte_.Build(kVertexShader, WithDefine(kFragmentShader, "MATTE").c_str(), error_) &&
        softGlossy_.Build(kVertexShader,
                          WithDefine(kFragmentShader, "GLOSSY\n#define SOFT_EDGE").c_str(),
                          error_) &&
        softMatte_.Build(kVertexShader,
                         WithDefine(kFragmentShader, "MATTE\n#define SOFT_EDGE").c_str(), error_) &&
        unlit_.Build(kVertexShader, WithDefine(kFragmentShader, "UNLIT").c_str(), error_) &&
        flat_.Build(WithDefine(kVertexShader, "FLAT_FACES").c_str(), kFlatFragmentShader, error_) &&
        bevelled_.Build(WithDefine(kVertexShader, "FLAT_FACES").c_str(),
                        WithDefine(kFlatFragmentShader, "BEVEL").c_str(), error_) &&
        litExact_.Build(WithDefine(kVertexShader, kExactDefines).c_str(),
                        WithDefine(kFragmentShader, kExactDefines).c_str(), error_) &&
        backdrop_.Build(kBackdropVertexShader, kBackdropFragmentShader, error_) &&
        edgeProgram_.Build(kEdgeVertexShader, kEdgeFragmentShader, error_);
    // After a failure none of the objects below is made. Render then only clears and finishes, so
    // it does not reach the code that uses them.
    if (!ok_) return;
    edgeSceneLocation_ = edgeProgram_.Uniform("uScene");
    backdropDepthLocation_ = backdrop_.Uniform("uDepth");
    backdropTopLocation_ = backdrop_.Uniform("uTop");
    backdropBottomLocation_ = backdrop_.Uniform("uBottom");
    backdropRowsLocation_ = backdrop_.Uniform("uRows");
    // Holds no attributes; the full-screen triangles are drawn with it bound because their vertex
    // shaders use only gl_VertexID.
    glGenVertexArrays(1, &emptyVao_);
    // Untextured things read this one white texel.
    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = MakeTexture(white, 1, 1);
    glGenBuffers(1, &instanceBuffer_);
}

SceneRenderer::~SceneRenderer() {
    for (auto& [id, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    ReleaseMultisample();
    ReleaseSceneTexture();
    // A picture that failed to load is stored under its path as whiteTexture_. That shared texture
    // is skipped here and deleted once, after the loop.
    for (auto& [path, texture] : textures_)
        if (texture != whiteTexture_) glDeleteTextures(1, &texture);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
}

// Returns the GPU copy of a mesh, made or refilled only when it is new or its version has moved.
// The cache goes by instance ID, so an edited mesh reuses its buffers.
SceneRenderer::GpuMesh& SceneRenderer::Upload(const Mesh& mesh) {
    auto [it, fresh] = meshes_.try_emplace(mesh.GetInstanceID());
    GpuMesh& gpu = it->second;
    // Stamped before the early return, so a mesh that is drawn but does not change is not released
    // as unused.
    gpu.lastUsedFrame = frame_;
    if (!fresh && gpu.version == mesh.version()) return gpu;
    if (fresh) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    // Positions and normals interleaved; a mesh without normals gets +y.
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    std::vector<float> data;
    data.reserve(positions.size() * 8);
    for (size_t i = 0; i < positions.size(); ++i) {
        // The normals may be fewer than the vertices, for example after SetVertices alone, so the
        // index is checked for each vertex.
        const Vector3 n = i < normals.size() ? normals[i] : Vector3(0, 1, 0);
        const Vector3& p = positions[i];
        // Eight floats per vertex. The last two are texture coordinates: the unit quad's x and y
        // from -0.5 to 0.5 become 0 to 1.
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, p.x + 0.5f, p.y + 0.5f});
    }
    // Indices past the vertex array would read out of the buffer: drop such triangles.
    const auto& triangles = mesh.triangles();
    std::vector<uint32_t> indices;
    indices.reserve(triangles.size());
    // Stopping at i + 2 leaves out an incomplete triangle at the end of the list.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (triangles[i] >= positions.size() || triangles[i + 1] >= positions.size() ||
            triangles[i + 2] >= positions.size())
            continue;
        indices.insert(indices.end(), {triangles[i], triangles[i + 1], triangles[i + 2]});
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kUvAttr);
    glVertexAttribPointer(kUvAttr, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(6 * sizeof(float)));
    // The vertex array object records this binding, so it has to be made while gpu.vao is bound;
    // DrawBatch then gets the indices by binding the vao alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_DYNAMIC_DRAW);
    // The instance attributes read the shared instance buffer; their offsets
    // are set per batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A divisor of 1 moves these attributes on once per instance, where the mesh's own attributes
    // move once per vertex.
    for (GLuint a = kModelAttr; a <= kStAttr; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    gpu.version = mesh.version();
    // Counts the indices kept, not those in the mesh, so a mesh whose triangles were all dropped
    // has 0 and DrawBatch skips it.
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    ++stats_.uploads;
    return gpu;
}

GLuint SceneRenderer::MakeTexture(const uint8_t* rgba, int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter reads smaller levels; without them the texture would be incomplete and
    // would not sample as the picture.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeats, so a scrolled "_BaseMap_ST" offset wraps around (belts).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Returns the texture for a content path, loading it on first use. Textures stay cached until the
// renderer goes; ReleaseUnused does not touch them.
GLuint SceneRenderer::Texture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    // Stays in place on each failing path below. Render compares textures with this one, so a
    // thing whose picture failed also counts as untextured.
    GLuint texture = whiteTexture_;
    std::string error;
    // Only files inside the content folder; a path that leaves it is refused.
    const auto file =
        Runtime::Exists() ? Runtime::Get().content().FilePath(path, error) : std::nullopt;
    if (!file) {
        Log::Error("Texture {}: {}", path, Runtime::Exists() ? error : "no content folder");
    } else {
        int w = 0, h = 0, channels = 0;
        // The last argument asks for four channels whatever the file holds, which is why a row is
        // w * 4 bytes.
        if (stbi_uc* pixels = stbi_load(file->string().c_str(), &w, &h, &channels, 4)) {
            // Pictures store their top row first; texture row 0 is the bottom.
            const size_t row = static_cast<size_t>(w) * 4;
            // Rows are copied in reverse: in a picture 3 rows high, row 0 goes to row 2 and row 1
            // stays.
            std::vector<uint8_t> flipped(row * h);
            for (int y = 0; y < h; ++y)
                std::memcpy(flipped.data() + (h - 1 - y) * row, pixels + y * row, row);
            stbi_image_free(pixels);
            texture = MakeTexture(flipped.data(), w, h);
        } else {
            Log::Error("Texture {} cannot be read: {}", path, stbi_failure_reason());
        }
    }
    // A failed picture is reported once and drawn plain from then on.
    textures_[path] = texture;
    return texture;
}

// Frees what was last used more than 120 frames ago: at frame 200, something last used at 80 stays
// and something last used at 79 goes. Lines lose their CPU mesh here, while its buffers age out of
// meshes_ by the same rule.
void SceneRenderer::ReleaseUnused() {
    std::erase_if(lines_, [&](const auto& entry) {
        return frame_ - entry.second.lastUsedFrame > kKeepUnusedFrames;
    });
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsedFrame > kKeepUnusedFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            // erase returns the next entry, so only the other branch moves the iterator.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws count copies of a mesh, reading their data from the instance buffer starting at
// firstInstance. OpenGL ES 3.0 has no draw call that takes a first instance, so each instance
// attribute is pointed at the slice's byte offset instead. The buffer must already hold the
// frame's stream.
void SceneRenderer::DrawBatch(const GpuMesh& gpu, size_t firstInstance, size_t count) {
    if (gpu.indexCount == 0 || count == 0) return;
    glBindVertexArray(gpu.vao);
    // glVertexAttribPointer takes the buffer bound at the time of the call, so the instance buffer
    // has to be bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(Instance);
    const size_t base = firstInstance * sizeof(Instance);
    auto offset = [&](size_t bytes) { return reinterpret_cast<void*>(base + bytes); };
    // A matrix fills four attribute slots, one for each column.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kModelAttr + c, 4, GL_FLOAT, GL_FALSE, stride,
                              offset(offsetof(Instance, model) + c * 16));
    glVertexAttribPointer(kNormalMatAttr, 4, GL_FLOAT, GL_FALSE, stride,
                          offset(offsetof(Instance, normal0)));
    glVertexAttribPointer(kNormalMatAttr + 1, 4, GL_FLOAT, GL_FALSE, stride,
                          offset(offsetof(Instance, normal1)));
    glVertexAttribPointer(kNormalMatAttr + 2, 4, GL_FLOAT, GL_FALSE, stride,
                          offset(offsetof(Instance, normal2)));
    glVertexAttribPointer(kColorAttr, 4, GL_FLOAT, GL_FALSE, stride,
                          offset(offsetof(Instance, color)));
    glVertexAttribPointer(kOutlineAttr, 4, GL_FLOAT, GL_FALSE, stride,
                          offset(offsetof(Instance, outline)));
    glVertexAttribPointer(kStAttr, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Instance, st)));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(count);
    stats_.triangles += static_cast<int>(count) * gpu.indexCount / 3;
}

// Runs draw, and measures it only when drawTimes is set. GL queues its work, so one glFinish
// empties the queue before the clock starts and another waits for this draw to end. Both stall the
// GPU, hence the plain path first.
template <typename Draw>
void SceneRenderer::Timed(const char* pass, const Item* item, int instances, Draw&& draw) {
    if (!drawTimes) {
        draw();
        return;
    }
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    draw();
    glFinish();
    DrawTime t;
    t.what = pass;
    if (item && item->owner) t.what += " " + item->owner->name;
    if (item && item->mesh && !item->mesh->name.empty()) t.what += " [" + item->mesh->name + "]";
    t.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    t.instances = instances;
    drawTimes->push_back(std::move(t));
}

void SceneRenderer::ReleaseMultisample() {
    if (msaaFramebuffer_) glDeleteFramebuffers(1, &msaaFramebuffer_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    // A zero name means not made, so a second release does nothing and BindMultisample knows to
    // build again.
    msaaFramebuffer_ = msaaColor_ = msaaDepth_ = 0;
    msaaWidth_ = msaaHeight_ = msaaSamples_ = 0;
}

// Binds a multisampled framebuffer for drawing and returns true, or returns false for the caller
// to draw another way. The sample count is the smaller of what is asked and what GL offers: 16
// asked with 4 offered gives 4. Buffers are kept until the size or that count changes.
bool SceneRenderer::BindMultisample(int width, int height) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int wanted = std::min(samples, static_cast<int>(most));
    if (wanted <= 1) {
        ReleaseMultisample();
        return false;
    }
    if (!msaaFramebuffer_ || msaaWidth_ != width || msaaHeight_ != height ||
        msaaSamples_ != wanted) {
        ReleaseMultisample();
        glGenFramebuffers(1, &msaaFramebuffer_);
        glGenRenderbuffers(1, &msaaColor_);
        glGenRenderbuffers(1, &msaaDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        // Colour and depth need the same size and sample count, or the framebuffer is not
        // complete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_DEPTH_COMPONENT24, width,
                                         height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, msaaFramebuffer_);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  msaaColor_);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  msaaDepth_);
        const bool complete =
            glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Building needed the new framebuffer bound. The target is bound again here so that the
        // failure path leaves drawing aimed at it.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
        if (!complete) {
            // Said once; the scene is drawn without smoothing from then on.
            Log::Error("Multisampling ({} samples) is not available; edges stay hard", wanted);
            ReleaseMultisample();
            samples = 0;
            return false;
        }
        msaaWidth_ = width;
        msaaHeight_ = height;
        msaaSamples_ = wanted;
        // New buffers have not been resolved yet, so the next Resolve checks for an error again.
        msaaChecked_ = false;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, msaaFramebuffer_);
    return true;
}

void SceneRenderer::ReleaseSceneTexture() {
    if (sceneFramebuffer_) glDeleteFramebuffers(1, &sceneFramebuffer_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFramebuffer_ = sceneColor_ = sceneDepth_ = 0;
    sceneWidth_ = sceneHeight_ = 0;
}

// Gives the scene a texture to draw into, so that SmoothEdges can sample it afterwards. It is
// rebuilt only when the size changes. A failure turns edgeSmoothing off, so later frames do not
// try again.
bool SceneRenderer::BindSceneTexture(int width, int height) {
    if (!sceneFramebuffer_ || sceneWidth_ != width || sceneHeight_ != height) {
        ReleaseSceneTexture();
        glGenFramebuffers(1, &sceneFramebuffer_);
        glGenTextures(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
        glBindTexture(GL_TEXTURE_2D, sceneColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Filtered taps between pixels; none past the picture's edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        // Depth is only tested and not sampled later, so a renderbuffer is enough for it.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFramebuffer_);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               sceneColor_, 0);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  sceneDepth_);
        const bool complete =
            glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
        if (!complete) {
            // Said once; the scene is drawn straight into the target from then on.
            Log::Error("The scene cannot be drawn into a texture; edges stay hard");
            ReleaseSceneTexture();
            edgeSmoothing = false;
            return false;
        }
        sceneWidth_ = width;
        sceneHeight_ = height;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFramebuffer_);
    return true;
}

void SceneRenderer::SmoothEdges(int width, int height) {
    // The scene's framebuffer must be left first: sampling sceneColor_ while it is still being
    // drawn into has no defined result.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(edgeProgram_.id());
    glUniform1i(edgeSceneLocation_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glBindVertexArray(emptyVao_);
    // The vertex shader makes the corners (-1, -1), (3, -1) and (-1, 3) from the vertex numbers 0,
    // 1 and 2. That one triangle covers the whole screen.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    ++stats_.drawCalls;
}

void SceneRenderer::Resolve(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
    // Errors left by earlier calls are drained first, so the check after the blit sees only the
    // blit's own.
    if (!msaaChecked_)
        while (glGetError() != GL_NO_ERROR) {
        }
    // Reading from a multisampled framebuffer needs equal source and destination rectangles, so
    // the copy cannot scale.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (!msaaChecked_) {
        // A target whose format differs (no alpha, say) refuses the resolve:
        // draw straight into it from the next frame on rather than show nothing.
        msaaChecked_ = true;
        if (glGetError() != GL_NO_ERROR) {
            Log::Error(
                "The multisampled scene cannot be resolved into this window; edges stay hard");
            samples = 0;
        }
    }
    // Screenshots and the overlays read and draw the target from here on.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
}

void SceneRenderer::Render(World& world, int width, int height) {
    // Raised before anything is stamped with it, so things used in this frame have an age of zero
    // in ReleaseUnused.
    ++frame_;
    stats_ = {};
    // Whatever was bound gets the picture: the window, or a caller's framebuffer.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target_);
    // target_ has to be read before this, since both Bind calls change the binding and fall back
    // to target_.
    const bool multisampled = samples > 1 && BindMultisample(width, height);
    stats_.samples = multisampled ? msaaSamples_ : 0;
    // Tried only when multisampling is off or has failed, so a frame gets at most one of the two.
    const bool smoothed = !multisampled && edgeSmoothing && BindSceneTexture(width, height);
    stats_.edgePass = smoothed;
    // Everything drawn after the scene, and screenshots, see the smoothed picture.
    const auto finish = [&] {
        if (multisampled) Timed("resolve", nullptr, 0, [&] { Resolve(width, height); });
        if (smoothed) Timed("edge pass", nullptr, 0, [&] { SmoothEdges(width, height); });
    };
    glViewport(0, 0, width, height);
    Camera* camera = Camera::main();
    const Color background = camera ? camera->backgroundColor : Color{0.5f, 0.5f, 0.5f, 1};
    glClearColor(background.r, background.g, background.b, 1);
    // glClear obeys the depth mask; with writing switched off the old depths would stay.
    glDepthMask(GL_TRUE);
    Timed("clear", nullptr, 0, [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); });
    // Without programs or a camera the cleared background is the whole picture. It still has to go
    // through finish, because it may have been drawn into a framebuffer other than the target.
    if (!ok_ || !camera) {
        finish();
        ReleaseUnused();
        return;
    }

    const Matrix4 view = camera->worldToCameraMatrix();
    const Matrix4 viewProj = camera->projectionMatrix() * view;
    opaque_.clear();
    transparent_.clear();
    // The nearest opaque backdrop in front of the camera, drawn as one pass.
    Backdrop backdrop;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) continue;
        const Mesh* mesh = r->drawnMesh();
        if (!mesh || mesh->triangles().empty()) continue;
        const Matrix4 model = r->drawnMatrix();
        // model[3] is the position of the object's origin, and a larger view z is farther away.
        // Sorting therefore goes by origins, not by the nearest point of each mesh.
        const float depth = (view * model[3]).z;
        // Meshes are not split by material: every further slot draws the
        // whole mesh again over the ones before (a see-through slot lays a
        // pattern over the base, as on the belts).
        const int slots = std::max(1, r->materialCount());
        for (int slot = 0; slot < slots; ++slot) {
            const Material* material = r->sharedMaterialAt(slot);
            const Color color = r->EffectiveColor("_BaseColor", slot);
            MaterialPropertyBlock block;
            r->GetPropertyBlock(block, slot);
            Color bottom = Material::kDefaultBottomColor;
            // The order of the two tests matters: the material replaces the default and the block
            // replaces both. A block's bottom colour counts even if the material has none.
            if (material && material->shader == "Backdrop") {
                if (material->HasProperty("_BottomColor"))
                    bottom = material->GetColor("_BottomColor");
                if (block.HasColor("_BottomColor")) bottom = block.GetColor("_BottomColor");
            }
            // Below this alpha a backdrop has to blend, which the single pass does not do, so it
            // goes on as an ordinary item. The same limit parts opaque from see-through items
            // below.
            if (cheapBackdrop && material && material->shader == "Backdrop" && color.a >= 0.999f) {
                ConsiderBackdrop(backdrop, viewProj, model, color, bottom, height);
                continue;
            }
            Item item{mesh, MakeInstance(model, color, bottom, material), depth, whiteTexture_,
                      r->gameObject()};
            // A flat quad has no surface turning away from the eye, so there is no silhouette to
            // soften. Cubes count as round here, but the programs chosen for them later keep them
            // out of the soft list.
            item.round = mesh != Mesh::Builtin("Quad").get();
            if (material && !material->baseMap().empty()) {
                item.texture = Texture(material->baseMap());
                const Vector4 st = block.HasVector("_BaseMap_ST")
                                       ? block.GetVector("_BaseMap_ST")
                                       : material->GetVector("_BaseMap_ST");
                std::memcpy(item.instance.st, &st.x, sizeof item.instance.st);
            }
            (color.a < 0.999f ? transparent_ : opaque_).push_back(item);
        }
    }
    const Mesh* quad = Mesh::Builtin("Quad").get();
    for (SpriteRenderer* sprite : world.FindObjectsOfType<SpriteRenderer>()) {
        if (!sprite->enabled() || sprite->sprite.empty()) continue;
        const Material* material = sprite->sharedMaterial();
        Color color = sprite->color;
        if (material) {
            const Color tint = sprite->EffectiveColor("_BaseColor");
            // The material's colour tints the sprite's own, channel by channel, alpha included.
            color = {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
        }
        const Matrix4 model = sprite->transform().localToWorldMatrix();
        // No material is passed on purpose of the layout: gloss, rim and bevel stay zero and only
        // the colour worked out above counts.
        Item item{quad, MakeInstance(model, color, Material::kDefaultBottomColor, nullptr),
                  (view * model[3]).z, Texture(sprite->sprite), sprite->gameObject()};
        item.instance.normal2[3] = 1;  // unlit
        item.round = false;
        // Mirrored through the texture, so the quad keeps facing the camera.
        item.instance.st[0] = sprite->flipX ? -1.0f : 1.0f;
        item.instance.st[1] = sprite->flipY ? -1.0f : 1.0f;
        // A scale of -1 with an offset of 1 mirrors the coordinate: 0.25 reads the picture at
        // 0.75.
        item.instance.st[2] = sprite->flipX ? 1.0f : 0.0f;
        item.instance.st[3] = sprite->flipY ? 1.0f : 0.0f;
        // Sprites are blended even when their colour is opaque, since the picture can have
        // see-through parts of its own.
        transparent_.push_back(item);
    }
    const Vector3 eyePosition = camera->transform().position();
    for (LineRenderer* line : world.FindObjectsOfType<LineRenderer>()) {
        if (!line->enabled() || line->positionCount() < 2) continue;
        LineMesh& lm = lines_[line->GetInstanceID()];
        // The mesh is kept from frame to frame, so its instance ID and the GPU buffers found by it
        // stay the same while its contents are replaced.
        if (!lm.mesh) lm.mesh = std::make_shared<Mesh>();
        lm.lastUsedFrame = frame_;
        // The strip is built towards the eye, so it is made anew each frame. The three arrays are
        // members reused for each line, and the mesh receives copies of them.
        line->BuildStrip(eyePosition, lineVertices_, lineNormals_, lineTriangles_);
        lm.mesh->SetVertices(lineVertices_);
        lm.mesh->SetNormals(lineNormals_);
        lm.mesh->SetTriangles(lineTriangles_);
        const Material* material = line->sharedMaterial();
        const Color color = line->EffectiveColor("_BaseColor");
        // The strip is drawn with an identity matrix, whose origin says nothing about where the
        // line is, so the centre of its bounds gives the depth.
        const float depth = (view * Vector4(line->bounds().center, 1)).z;
        // The item holds a plain pointer; lines_ keeps the mesh alive until ReleaseUnused, after
        // the drawing is done.
        Item item{lm.mesh.get(),
                  MakeInstance(Matrix4(1), color, Material::kDefaultBottomColor, material), depth,
                  whiteTexture_, line->gameObject()};
        item.round = false;  // a strip facing the camera: no outline turning away
        (color.a < 0.999f ? transparent_ : opaque_).push_back(item);
    }
    // Each thing through the cheapest program that draws it as the full one would.
    const Mesh* cube = Mesh::Builtin("Cube").get();
    for (std::vector<Item>* items : {&opaque_, &transparent_})
        for (Item& i : *items) {
            const bool untextured = i.texture == whiteTexture_;
            const bool plain = untextured && i.instance.normal2[3] == 0.0f;
            if (specialisedPrograms && untextured && i.instance.normal2[3] == 1.0f) {
                i.program = kUnlitProgram;
                continue;
            }
            // Smoothness above 0 or rim above 0: either one needs the view direction, which the
            // matte program leaves out.
            const bool glossy = i.instance.normal0[3] > 0.0f || i.instance.normal1[3] > 0.0f;
            // The first match wins. A picture or a backdrop takes the full program, a cube with a
            // bevel of 0.05 the bevelled one, a cube without bevel the flat one, a sphere with
            // some smoothness the glossy one and a dull sphere the matte one.
            i.program = !specialisedPrograms || !cheapLighting || !plain ? kFullProgram
                        : i.mesh == cube && i.instance.outline[0] > 0.0f ? kBevelledProgram
                        : i.mesh == cube                                 ? kFlatProgram
                        : glossy                                         ? kGlossyProgram
                                                                         : kMatteProgram;
        }
    // Round opaque things with soft silhouettes go in among the see-through
    // ones, far to near, so each outline blends over whatever is behind it
    // (the glow inside the finish ring as well as the walls); before those
    // at the same depth, so a thing's own see-through slots lie over it.
    // Drawing their rims apart, after all else, would be exact where things
    // cross, but doubles their triangles (the ropes'), dear on few threads.
    if (softSilhouettes && specialisedPrograms && !multisampled && !smoothed) {
        soft_.clear();
        // The predicate copies an item to soft_ and has it removed in the same step, so no item
        // ends up in both lists.
        std::erase_if(opaque_, [&](Item& i) {
            if (!i.round || (i.program != kGlossyProgram && i.program != kMatteProgram))
                return false;
            i.program = i.program == kGlossyProgram ? kSoftGlossyProgram : kSoftMatteProgram;
            soft_.push_back(i);
            return true;
        });
        // Placing them in front is what decides ties, because the far-to-near sort below is
        // stable.
        transparent_.insert(transparent_.begin(), soft_.begin(), soft_.end());
        stats_.softEdged = static_cast<int>(soft_.size());
    }
    // Opaque things grouped by mesh, so each mesh is one draw; see-through
    // ones far to near, one by one, over them.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        // Near to far inside a batch, so hidden pixels fail the depth test early.
        if (a.mesh != b.mesh) return a.mesh->GetInstanceID() < b.mesh->GetInstanceID();
        // The first three keys bring together things that can share a draw. They must match the
        // run tests below, or one batch would break into several.
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.program != b.program) return a.program < b.program;
        return a.depth < b.depth;
    });
    // Then the batches themselves front to back by their nearest item, so
    // what stands in front is drawn first and hides the rest early.
    batches_.clear();
    // Each run of equal mesh, texture and program becomes a batch from first up to, but not
    // including, end. Its first item is its nearest, thanks to the sort. With cubes at depths 5
    // and 9 and a sphere at 3, the sphere's batch is drawn first.
    for (size_t first = 0; first < opaque_.size();) {
        size_t end = first + 1;
        while (end < opaque_.size() && opaque_[end].mesh == opaque_[first].mesh &&
               opaque_[end].texture == opaque_[first].texture &&
               opaque_[end].program == opaque_[first].program)
            ++end;
        batches_.push_back({first, end, opaque_[first].depth});
        first = end;
    }
    std::stable_sort(batches_.begin(), batches_.end(),
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    // Rebuilds the list in batch order. Swapping, not assigning, lets both vectors keep their
    // memory for the next frame.
    sorted_.clear();
    for (const Batch& b : batches_)
        sorted_.insert(sorted_.end(), opaque_.begin() + b.first, opaque_.begin() + b.end);
    opaque_.swap(sorted_);
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    // Positions in this stream are how the draws find their data: opaque item i is instance i, and
    // blended item j is instance opaque_.size() + j. Neither list may be reordered after this
    // point.
    stream_.clear();
    for (const Item& i : opaque_)
        stream_.push_back(i.instance);
    for (const Item& i : transparent_)
        stream_.push_back(i.instance);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = stream_.size() * sizeof(Instance);
    // Grows to at least double, so a slowly growing scene seldom reallocates: from 1000 bytes, a
    // need of 1200 gives 2000 and a need of 3000 gives 3000.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stream_.data());

    // Indexed by an item's program number, so the entries have to stay in the order of those
    // constants.
    const LitProgram* programs[] = {cheapLighting ? &lit_ : &litExact_,
                                    &glossy_,
                                    &matte_,
                                    &flat_,
                                    &unlit_,
                                    &bevelled_,
                                    &softGlossy_,
                                    &softMatte_};
    const Vector3 eye = camera->transform().position();
    // The shaders use this direction as a unit vector and do not normalise it themselves.
    const Vector3 light = glm::normalize(lightDirection);
    for (const LitProgram* p : programs) {
        // Uniform values belong to a single program, so the frame's camera and light are set on
        // each one.
        glUseProgram(p->program.id());
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3fv(p->eye, 1, &eye.x);
        glUniform3fv(p->lightDir, 1, &light.x);
        glUniform3fv(p->lightColor, 1, &lightColor.x);
        glUniform3fv(p->sky, 1, &ambientSky.x);
        glUniform3fv(p->ground, 1, &ambientGround.x);
        glUniform1i(p->baseMap, 0);
    }
    // The program that use last bound, so that runs sharing one do not bind it again.
    const LitProgram* lit = nullptr;
    const auto use = [&](const Item& item) {
        if (lit != programs[item.program]) {
            lit = programs[item.program];
            glUseProgram(lit->program.id());
        }
        // Set even when the program stays the same, because two items with one program can differ
        // in having a picture. A variant without this uniform has a negative location and is
        // skipped.
        if (lit->textured >= 0)
            glUniform1i(lit->textured, !sampleOnlyPictures || item.texture != whiteTexture_);
    };
    glActiveTexture(GL_TEXTURE0);

    // Meshes wind counter-clockwise around their outward normals in a
    // right-handed sense; the left-handed view mirrors that on screen.
    glEnable(GL_DEPTH_TEST);
    // Equal depths must pass, so that a second material slot can draw over the same surface, and
    // so that a backdrop at depth 1 passes against the cleared depth.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    // Finds the batches again in their new order. No two batches agree in mesh, texture and
    // program, so neighbours cannot run together.
    for (size_t first = 0; first < opaque_.size();) {
        size_t end = first + 1;
        while (end < opaque_.size() && opaque_[end].mesh == opaque_[first].mesh &&
               opaque_[end].texture == opaque_[first].texture &&
               opaque_[end].program == opaque_[first].program)
            ++end;
        glBindTexture(GL_TEXTURE_2D, opaque_[first].texture);
        use(opaque_[first]);
        const GpuMesh& gpu = Upload(*opaque_[first].mesh);
        if (drawTimes) {
            // One by one, so each thing's own cost shows.
            for (size_t i = first; i < end; ++i)
                Timed("opaque", &opaque_[i], 1, [&] { DrawBatch(gpu, i, 1); });
        } else {
            DrawBatch(gpu, first, end - first);
        }
        first = end;
    }
    // The full-screen triangle winds counter-clockwise, which counts as a back face here, so
    // culling is off while it is drawn.
    if (backdrop.found) {
        // After the opaque things, so the depth test skips every pixel they cover.
        glDisable(GL_CULL_FACE);
        glUseProgram(backdrop_.id());
        glUniform1f(backdropDepthLocation_, backdrop.depth);
        glUniform4f(backdropTopLocation_, backdrop.top.r, backdrop.top.g, backdrop.top.b, 1);
        glUniform4f(backdropBottomLocation_, backdrop.bottom.r, backdrop.bottom.g,
                    backdrop.bottom.b, 1);
        glUniform2f(backdropRowsLocation_, backdrop.bottomRow, backdrop.topRow);
        glBindVertexArray(emptyVao_);
        Timed("backdrop", nullptr, 1, [] { glDrawArrays(GL_TRIANGLES, 0, 3); });
        ++stats_.drawCalls;
        ++stats_.instances;
        ++stats_.triangles;
        // The backdrop's program was bound without going through use. Forgetting the last one
        // makes the next item bind its own, even if it matches the last opaque batch.
        lit = nullptr;
        glEnable(GL_CULL_FACE);
    }
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.25 over
    // 1 gives 0.25 + 0.75 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const auto softEdged = [](const Item& i) {
        return i.program == kSoftGlossyProgram || i.program == kSoftMatteProgram;
    };
    for (size_t first = 0; first < transparent_.size();) {
        const Item& item = transparent_[first];
        size_t end = first + 1;
        // Soft-edged things write depth as opaque ones do; a run of them
        // sharing a mesh is still one draw.
        const bool soft = softEdged(item);
        // Textures need no comparison here, since only untextured things were given the soft
        // programs. Joining neighbours keeps the far-to-near order, because instances are drawn in
        // stream order.
        while (soft && end < transparent_.size() && transparent_[end].mesh == item.mesh &&
               transparent_[end].program == item.program)
            ++end;
        // See-through things leave the depth buffer alone, so one of them does not hide another
        // drawn after it. They are still tested against the depth of solid things.
        glDepthMask(soft ? GL_TRUE : GL_FALSE);
        glBindTexture(GL_TEXTURE_2D, item.texture);
        use(item);
        const GpuMesh& gpu = Upload(*item.mesh);
        Timed(soft ? "soft" : "see-through", &item, static_cast<int>(end - first),
              [&] { DrawBatch(gpu, opaque_.size() + first, end - first); });
        first = end;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // State is put back before finish and before whatever draws next, so neither starts with depth
    // writing off or blending on.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    finish();
    ReleaseUnused();
}

// Keeps the candidate nearest to the camera and reduces it to what the full-screen pass needs: a
// depth, two colours and two window rows. Of two at equal distance the first one found stays.
void SceneRenderer::ConsiderBackdrop(Backdrop& backdrop, const Matrix4& viewProj,
                                     const Matrix4& model, const Color& top, const Color& bottom,
                                     int height) {
    // Clip-space position of the mesh's origin; its w serves as the distance from the camera.
    const Vector4 centre = viewProj * model[3];
    // Behind the camera, or nearer than the near plane: it would not show.
    if (centre.w <= 0 || centre.z < -centre.w) return;
    if (backdrop.found && centre.w >= backdrop.distance) return;
    // The rows of the mesh's bottom and top edges (local y -0.5 and 0.5):
    // the gradient runs between them as it did across the quad, and holds
    // its end colours beyond, so the backdrop fills any window.
    const auto row = [&](float y) {
        // Dividing by w gives -1 to 1 from bottom to top, which is then scaled to pixels: 0 in a
        // window 600 high is row 300.
        const Vector4 clip = viewProj * (model * Vector4(0, y, 0, 1));
        return (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height);
    };
    backdrop.found = true;
    backdrop.distance = centre.w;
    // A backdrop beyond the far plane is pulled back onto it; otherwise its triangle would be
    // clipped away whole.
    backdrop.depth = std::min(centre.z / centre.w, 1.0f);
    backdrop.top = top;
    backdrop.bottom = bottom;
    backdrop.bottomRow = row(-0.5f);
    backdrop.topRow = row(0.5f);
    // A backdrop seen edge-on has no height: keep the division finite.
    if (std::abs(backdrop.topRow - backdrop.bottomRow) < 1e-3f) backdrop.topRow += 1e-3f;
}

}  // namespace platform
