/*
 * Draws Dear ImGui's draw data with OpenGL ES 3. Init() needs a current GL context and a built
 * font atlas; it makes the shader program, the buffers and the font texture. Render() then uploads
 * and draws one command list after another, and puts the GL state it saved back afterwards. A
 * program_ of 0 means not initialised, and Render() and Shutdown() then do nothing.
 */
#include "platform/ui/ImGuiGles3.h"

#include <GLES3/gl3.h>
#include <imgui.h>

#include <cstddef>

#include "platform/core/Log.h"

namespace platform::ui {

namespace {

// The attribute locations 0, 1 and 2 must match the pointers set up in Init(). The version
// directive has to be the very first line, so the raw string opens with it.
constexpr const char* kVertex = R"(#version 300 es
uniform mat4 uProjection;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// One shader serves text and solid shapes: Dear ImGui points the latter at a white texel of the
// font atlas, which leaves the vertex colour unchanged.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUV;
in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor * texture(uTexture, vUV);
}
)";

// Returns 0 when compiling fails, after logging as much of the driver's message as the buffer
// holds. On success the caller owns the shader.
GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("UI shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The state the scene renderer may rely on, put back after the UI draws.
struct SavedState {
    // The fields have no values until Save() fills them, so Restore() may only follow it.
    GLint program, vao, arrayBuffer, texture, activeTexture, viewport[4], scissor[4];
    GLboolean blend, cull, depth, scissorTest;
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEqRgb, blendEqAlpha;
    void Save() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        // Read before switching to unit 0. Texture bindings belong to a unit, and unit 0 is the
        // one Render() changes.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
    }
    static void Set(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    void Restore() const {
        glUseProgram(program);
        // Brings back the element buffer too, since that binding is part of the vertex array
        // object.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
        // Unit 0 must still be active here for the texture to return to it; the caller's unit is
        // selected just after.
        glBindTexture(GL_TEXTURE_2D, texture);
        glActiveTexture(activeTexture);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        Set(GL_BLEND, blend);
        Set(GL_CULL_FACE, cull);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_SCISSOR_TEST, scissorTest);
        glBlendEquationSeparate(blendEqRgb, blendEqAlpha);
        glBlendFuncSeparate(blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha);
    }
};

}  // namespace

// Returns a new texture that the caller must delete. The previous 2D binding of the active unit is
// put back.
uint32_t ImGuiGles3::CreateTexture(const unsigned char* rgba, int width, int height) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, previous);
    return t;
}

bool ImGuiGles3::Init() {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // The linked program keeps the attached shaders alive, so they are only marked here and go
    // when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("UI shader program does not link");
        glDeleteProgram(program_);
        // Leaves the object in its uninitialised state, so a later Render() or Shutdown() skips
        // its GL calls.
        program_ = 0;
        return false;
    }
    projLocation_ = glGetUniformLocation(program_, "uProjection");
    texLocation_ = glGetUniformLocation(program_, "uTexture");

    GLint previousVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Recorded in the vertex array object, so that must already be bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER, hence vbo_ is bound first.
    // Render() refills the same buffer, so this layout stays valid.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(previousVao);

    // The font atlas (built by the caller before Init).
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    fontTexture_ = CreateTexture(pixels, w, h);
    // The GL name travels inside the ImTextureID, and Render() casts it back the same way for each
    // command.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
    return true;
}

// Zeroes the names without any GL call, so it frees nothing itself and works without a context.
// Shutdown() deletes first and then comes here.
void ImGuiGles3::Forget() {
    program_ = vao_ = vbo_ = ebo_ = fontTexture_ = 0;
}

void ImGuiGles3::Shutdown() {
    if (!program_) return;
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
    glDeleteTextures(1, &fontTexture_);
    Forget();
}

void ImGuiGles3::Render(const ImDrawData& data) {
    if (!program_) return;
    // Logical size times scale: 400 × 300 at scale 2 is an 800 × 600 framebuffer. A size of zero
    // ends the call below, which also keeps the projection from dividing by zero.
    const int fbWidth = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int fbHeight = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    if (fbWidth <= 0 || fbHeight <= 0 || data.CmdListsCount == 0) return;

    SavedState saved;
    saved.Save();

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 × 0.5
    // = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);

    // Pixels, top left origin, to clip space.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Stored column by column, as GL expects. For an 800 × 600 display at (0, 0), x runs from -1
    // at 0 to 1 at 800, and y from 1 at 0 to -1 at 600, which puts the origin at the top left.
    const float projection[16] = {
        2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
        (t + b) / (b - t), 0, 1,
    };
    glUseProgram(program_);
    glUniformMatrix4fv(projLocation_, 1, GL_FALSE, projection);
    glUniform1i(texLocation_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);

    const ImVec2 clipOffset = data.DisplayPos;
    const ImVec2 clipScale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        // Replaces the previous list's vertices, so a list's commands must be drawn before the
        // next upload.
        glBufferData(GL_ARRAY_BUFFER, list->VtxBuffer.Size * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.Size * sizeof(ImDrawIdx),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;  // none are made here
            // Clip rectangles come in display coordinates, while the scissor wants framebuffer
            // pixels.
            const float x0 = (cmd.ClipRect.x - clipOffset.x) * clipScale.x;
            const float y0 = (cmd.ClipRect.y - clipOffset.y) * clipScale.y;
            const float x1 = (cmd.ClipRect.z - clipOffset.x) * clipScale.x;
            const float y1 = (cmd.ClipRect.w - clipOffset.y) * clipScale.y;
            // An empty clip draws nothing, and a negative width or height would be a GL error in
            // glScissor.
            if (x1 <= x0 || y1 <= y0) continue;
            // The scissor origin is at the bottom left: with a height of 600, a clip from y 100 to
            // 150 starts at 450 and is 50 high.
            glScissor(static_cast<int>(x0), static_cast<int>(fbHeight - y1),
                      static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // With an element buffer bound, the last argument is a byte offset into it rather than
            // a pointer, so the index offset is multiplied by the index size.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    glBindVertexArray(0);
    saved.Restore();
}

}  // namespace platform::ui
