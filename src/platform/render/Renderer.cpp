/*
 * Draws a host world with OpenGL, and every call that touches the GPU needs a current context. For
 * a whole frame, render() gathers lights, fog, rain, texts and mesh items into frame_ through
 * collect(). It then draws the sun's shadow map, the cameras that fill textures, the screen
 * cameras with their post pass, and last the UI. The later steps read frame_ and the shadow state,
 * so that order matters, and the gathered pointers hold only until the next collect(). GPU copies
 * of meshes, textures and render targets sit in caches that outlive the frame and are looked up by
 * geometry key or object address. GL state is shared between the passes, so a pass that changes
 * masks, blending or bindings puts back what the next one relies on.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <tuple>

#include "host/Engine.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/Services.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/Quality.h"
#include "host/render/RainEffect.h"
#include "host/render/ScreenEffects.h"
#include "host/render/Skybox.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderSettings.h"
#include "host/render/Texture.h"
#include "host/ui/Text3D.h"
#include "host/ui/UiSystem.h"
#include "platform/render/Geometry.h"
#include "platform/render/Gl.h"
#include "platform/render/Haze.h"
#include "platform/render/Shaders.h"

namespace platform {

namespace {

using host::Color;
using host::Mat4;
using host::Vec3;

// 16 + 4 + 4 + 4 floats, sent as seven vec4 attributes at locations 3 to 9. The constructor's
// attribute loops, drawItems() and the fixed slots written in collect() and drawCamera() all
// depend on this layout, so change them together.
constexpr int kInstanceFloats = 28;  // model matrix, colour, emission, texture tiling and offset
// Magenta, used when a renderer's first material slot is null, so the gap shows on screen.
constexpr Color kMissingMaterial{1, 0, 1, 1};
// The sun of a scene without a directional light: high, from behind the left shoulder.
const Vec3 kDefaultSunDirection = host::normalized({0.35f, -0.85f, 0.4f});
// Side of the square glyph atlas in texels. It is uploaded whole at one byte a texel, so one
// upload of 2048 x 2048 moves 4 MiB.
constexpr int kAtlasSize = 2048;

// A point is on the inner side when a*x + b*y + c*z + d >= 0. The normals are not scaled to length
// one, so the result is good for its sign but is not a distance.
struct Plane {
    float a, b, c, d;
};

// The six planes of a view-projection's frustum, normals inward.
void frustumPlanes(const Mat4& vp, Plane out[6]) {
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. That gives w + x
    // >= 0 and w - x >= 0, so each plane is row 3 of the matrix plus or minus row i. out[0] and
    // out[1] are the two x planes, and so on.
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            const float sign = s == 0 ? 1.0f : -1.0f;
            out[i * 2 + s] = {vp.at(3, 0) + sign * vp.at(i, 0), vp.at(3, 1) + sign * vp.at(i, 1),
                              vp.at(3, 2) + sign * vp.at(i, 2), vp.at(3, 3) + sign * vp.at(i, 3)};
        }
}

// Takes a world-space box as centre and half extents, and reports true once the whole box lies
// behind one plane.
bool outsideFrustum(const Plane planes[6], Vec3 c, Vec3 e) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        // d places the centre and r is how far the box reaches along the normal. Both carry the
        // same unscaled normal length, so their sum keeps the right sign. For the plane x >= 0, a
        // box at x = -3 with half width 2 gives -3 + 2 = -1 and is out; at x = -1 it gives 1 and
        // stays.
        const float d = p.a * c.x + p.b * c.y + p.c * c.z + p.d;
        const float r = std::fabs(p.a) * e.x + std::fabs(p.b) * e.y + std::fabs(p.c) * e.z;
        if (d + r < 0) return true;
    }
    // A box beyond a corner of the frustum may be behind no single plane and is then kept. That
    // costs a needless draw but drops nothing visible.
    return false;
}

// Determinant of the rotation and scale part. Its sign is what collect() needs: negative means the
// matrix mirrors the object and turns its triangles' winding around.
float determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// A failed compile is logged and the shader name is still returned, so makeProgram() goes on and
// logs the failed link as well.
unsigned compile(unsigned type, const char* source) {
    const unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        host::log(std::string("renderer: a shader does not compile: ") + log);
    }
    return s;
}

// Shortens a count for the overlay: 999 stays "999", 1534 becomes "1.5k" and 2500000 becomes
// "2.5M".
std::string thousands(long long n) {
    char buf[32];
    if (n >= 1000000)
        std::snprintf(buf, sizeof buf, "%.1fM", static_cast<double>(n) / 1e6);
    else if (n >= 1000)
        std::snprintf(buf, sizeof buf, "%.1fk", static_cast<double>(n) / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%lld", n);
    return buf;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

RenderTarget::~RenderTarget() {
    // Deletes GL objects, so the context must still be current when a target is destroyed,
    // including when targets_ is cleared.
    release();
}

// Zeroing the names and the size makes a second call do nothing and tells resize() and read() that
// there is no target.
void RenderTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

// Does nothing when the target already fits; otherwise it builds a new one, and the old picture is
// lost. A rebuild leaves framebuffer 0 bound, so the caller must bind its own target afterwards.
// On false the target is empty.
bool RenderTarget::resize(int width, int height, bool depth) {
    if (fbo_ && width == width_ && height == height_ && depth == hasDepth_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    // Null data reserves storage with undefined contents, so a new target has to be cleared or
    // fully drawn before it is sampled.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at a border from mixing in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (depth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        return false;
    }
    // The size is recorded after the completeness check, so a non-zero width and height describe a
    // target that can be drawn into.
    width_ = width;
    height_ = height;
    hasDepth_ = depth;
    return true;
}

// Returns tightly packed RGBA bytes, bottom row first as GL delivers them. An empty target has
// size zero and yields an empty vector. This target's framebuffer stays bound, so callers must
// bind theirs again.
std::vector<std::uint8_t> RenderTarget::read() const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (!fbo_) return px;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Rows without padding match the buffer size of width * height * 4, whatever alignment was set
    // before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// ---------------------------------------------------------------------------------------------

struct Renderer::Item {
    // An item borrows its pointers from the world and from the renderer's caches. It is a snapshot
    // for one collect() and must not be kept beyond it.
    const host::MeshRenderer* renderer = nullptr;
    GpuMesh* mesh = nullptr;
    // Null here or in emissionMap is drawn with the white texel, see textureFor().
    const host::Texture* mainTex = nullptr;
    const host::Texture* emissionMap = nullptr;
    // Decides which list drawCamera() puts the item in: blended and drawn back to front, or opaque
    // and drawn front to back within a batch.
    bool transparent = false;
    bool mirrored = false;
    bool reflective = false;  // shows its material's "_ReflectionTex" where it lands on the screen
    bool callbacks = false;   // carries a component that wants to know before it is drawn
    // World-space box with sides along the axes, used for culling and for sorting by distance.
    Vec3 centre, extents;
    // Slots 0-15 hold the model matrix, 16-19 the colour, 20-22 the emission, 23 the mirror flag,
    // 24-25 the tiling and 26-27 the texture offset.
    float data[kInstanceFloats] = {};

    // Neighbouring items with equal keys go into one instanced draw. Whatever changes GL state
    // between draws must be part of the key; whatever differs per object must go into data.
    auto key() const { return std::make_tuple(mesh, mainTex, emissionMap, mirrored); }
};

// What collect() found, read by the shadow, camera, rain and screen passes. It holds raw pointers
// into the world, so it is refilled for each frame instead of being updated.
struct Renderer::Frame {
    std::vector<Item> items;
    Color ambient{0.42f, 0.45f, 0.5f};  // RenderSettings' own default
    const host::Material* sky = nullptr;
    Vec3 lightDir = kDefaultSunDirection;
    Color lightColor = Color::white();
    // Zero means no fog; other values come from the settings' own enumeration, except that rain
    // sets 3.
    int fogMode = 0;
    float fogDensity = 0, fogStart = 0, fogEnd = 0;
    Color fogColor;
    // Stays null without an active directional light. Shading then falls back on the default
    // direction and white light, while shadows, the sky's sun glow and the sun shafts are left
    // out.
    const host::Light* sun = nullptr;
    std::vector<const host::Light*> pointLights;
    std::vector<const host::RainEffect*> rain;
    host::QualityProfile quality;
    int pixelLightCount = 4;
};

// An unlisted name gives -1, and GL silently ignores a uniform set at -1. A misspelt or unlisted
// name therefore shows no error, just a value that has no effect.
int Renderer::Program::operator[](const char* name) const {
    auto it = uniforms.find(name);
    return it == uniforms.end() ? -1 : it->second;
}

Renderer::Program Renderer::makeProgram(const char* vertex, const char* fragment,
                                        const std::vector<const char*>& uniforms) {
    Program p;
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        host::log(std::string("renderer: a shader program does not link: ") + log);
    }
    // The program keeps its attached shaders alive; deleting them here lets GL free them together
    // with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    // The linker may drop a uniform that the shader does not use. Its location is then -1, which
    // later calls can set without harm.
    for (const char* u : uniforms) p.uniforms[u] = glGetUniformLocation(p.id, u);
    return p;
}

// Builds the programs, vertex layouts and small textures once. It calls GL straight away, so the
// context must exist before the renderer does.
Renderer::Renderer(std::string fontFolder)
    : fonts_(std::move(fontFolder)), atlas_(kAtlasSize), painter_(fonts_, atlas_), frame_(std::make_unique<Frame>()) {
    scene_ = makeProgram(shaders::kSceneVertex, shaders::kSceneFragment,
                         {"u_viewProj", "u_mainTex", "u_emissionMap", "u_lightDir", "u_lightColor", "u_ambient",
                          "u_cameraPos", "u_fogMode", "u_fogParams", "u_fogColor", "u_opaque", "u_shadowMap",
                          "u_shadowMatrix", "u_shadowOn", "u_shadowTexel", "u_pointCount", "u_pointPos",
                          "u_pointColor"});
    depth_ = makeProgram(shaders::kDepthVertex, shaders::kDepthFragment, {"u_viewProj"});
    post_ = makeProgram(shaders::kPostVertex, shaders::kPostFragment,
                        {"u_scene", "u_shafts", "u_sun", "u_sunColor", "u_grade"});
    sky_ = makeProgram(shaders::kSkyVertex, shaders::kSkyFragment,
                       {"u_invViewProj", "u_skyTint", "u_groundColor", "u_horizon", "u_sunDir", "u_sunColor"});
    flatProgram_ = makeProgram(shaders::kFlatVertex, shaders::kFlatFragment, {"u_transform", "u_texture", "u_coverage"});
    // Sampler units are stored in the program, so setting them once is enough: 0 for the main
    // texture, 1 for emission, 2 for the shadow map. glUniform acts on the program in use, hence
    // the glUseProgram before each group.
    glUseProgram(scene_.id);
    glUniform1i(scene_["u_mainTex"], 0);
    glUniform1i(scene_["u_emissionMap"], 1);
    glUniform1i(scene_["u_shadowMap"], 2);
    glUseProgram(post_.id);
    glUniform1i(post_["u_scene"], 0);
    glUseProgram(flatProgram_.id);
    glUniform1i(flatProgram_["u_texture"], 0);

    glGenVertexArrays(1, &meshVao_);
    glGenVertexArrays(1, &flatVao_);
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &flatVbo_);
    glGenBuffers(1, &skyVbo_);

    // The sky is one triangle over the whole viewport.
    const float sky[] = {-1, -1, 3, -1, -1, 3};
    // The corners (-1,-1), (3,-1) and (-1,3) cover the whole -1 to 1 square, since its far corner
    // (1,1) lies just on the long side. The post pass in drawScreenCameras() draws this same
    // triangle.
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof sky, sky, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // The vertex array remembers both the layout and flatVbo_. drawFlat() relies on that and does
    // not set the pointers itself, so drawRain() has to restore them after borrowing the array.
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(FlatVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, r)));

    glBindVertexArray(meshVao_);
    // Locations 0 to 2 advance per vertex (position, normal, texture coordinate) and 3 to 9 per
    // instance, through the divisor. The pointers themselves are set in drawItems(), because the
    // mesh buffer and the offset change with each batch.
    for (unsigned a = 0; a <= 9; ++a) glEnableVertexAttribArray(a);
    for (unsigned a = 3; a <= 9; ++a) glVertexAttribDivisor(a, 1);
    glBindVertexArray(0);

    // One white texel stands in for a texture that is absent or cannot be used, so the shaders
    // have something to sample.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps. Without this line the one-level texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // No storage is made here; the first upload in drawFlat() gives it size and content.
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Leaves the world first, so that it keeps no pointer to a dead system, then deletes the GL
// objects. The context must still be current.
Renderer::~Renderer() {
    detach();
    for (auto& [key, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [tex, t] : textures_) glDeleteTextures(1, &t.id);
    targets_.clear();
    glDeleteTextures(1, &atlasTexture_);
    glDeleteTextures(1, &whiteTexture_);
    const unsigned buffers[] = {instanceVbo_, flatVbo_, skyVbo_};
    glDeleteBuffers(3, buffers);
    const unsigned vaos[] = {meshVao_, flatVao_, skyVao_};
    glDeleteVertexArrays(3, vaos);
    glDeleteProgram(scene_.id);
    glDeleteProgram(sky_.id);
    glDeleteProgram(flatProgram_.id);
    glDeleteProgram(depth_.id);
    glDeleteProgram(post_.id);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (rainVbo_) glDeleteBuffers(1, &rainVbo_);
    multisampled(0, 0, 0);
}

// Any earlier engine is left first, so the renderer is registered with one world at a time. A
// known output size is passed on at once, ahead of the first beginFrame().
void Renderer::attach(host::Engine& engine) {
    detach();
    engine_ = &engine;
    engine.world.addSystem(this);
    if (outWidth_ > 0 && outHeight_ > 0) applyScreenSize(engine.world, outWidth_, outHeight_);
}

// Calls into the engine's world, so the engine must still exist. For one that is already gone,
// forgetEngine() is the call to use.
void Renderer::detach() {
    if (engine_) engine_->world.removeSystem(this);
    engine_ = nullptr;
}

// Drops the engine without calling it, together with the caches that are keyed by its objects'
// addresses.
void Renderer::forgetEngine() {
    engine_ = nullptr;
    // Textures and render textures were the engine's assets: their addresses mean nothing now.
    for (auto& [tex, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
    targets_.clear();
    // Mesh addresses are stale too. The buffers in meshes_ may stay, as their keys are made from
    // the geometry and another engine's equal mesh can use them.
    meshKeys_.clear();
}

// The size is held at 1 or more, because the aspect ratio and the UI's pixel scale divide by it.
void Renderer::setOutput(unsigned framebuffer, int width, int height) {
    outFbo_ = framebuffer;
    outWidth_ = std::max(width, 1);
    outHeight_ = std::max(height, 1);
}

// Smooths the shown frame time by moving a tenth of the way to each new value: 0.016 followed by
// 0.026 gives 0.017. The first value is taken as it is.
void Renderer::setFrameTime(float seconds) {
    // Written as a negated test so that NaN is turned away along with negative values; one NaN
    // would stick in the average.
    if (!(seconds >= 0)) return;
    frameTime_ = frameTime_ <= 0 ? seconds : frameTime_ + (seconds - frameTime_) * 0.1f;
}

// Reads last_, the counts of the last finished render(). The overlay is drawn in mid-frame, when
// stats_ is still growing. A frame time of 0.0167 gives "16.7 ms (60 fps)".
std::vector<std::string> Renderer::statsLines() const {
    char a[96], b[96], c[96];
    const float ms = frameTime_ * 1000.0f;
    std::snprintf(a, sizeof a, "%.1f ms (%.0f fps)", static_cast<double>(ms),
                  ms > 0 ? 1000.0 / static_cast<double>(ms) : 0.0);
    std::snprintf(b, sizeof b, "%d draw calls, %s triangles", last_.drawCalls, thousands(last_.triangles).c_str());
    std::snprintf(c, sizeof c, "%d meshes, %d camera%s, %dx%d", last_.meshes, last_.cameras,
                  last_.cameras == 1 ? "" : "s", outWidth_, outHeight_);
    return {a, b, c};
}

// Drops the GPU copy so that the next textureFor() uploads again. Needed after pixels are changed
// in place, since textureFor() compares size, address and byte count but not the content.
void Renderer::invalidate(const host::Texture* texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

// Tells the world's input and its graphics settings about the output size. Sizes of zero or less
// are ignored, which also keeps the division below valid.
void applyScreenSize(host::World& world, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (auto* in = world.system<host::Input>()) in->setScreenSize(width, height);
    try {
        world.services().graphics.cameraAspect = static_cast<float>(width) / static_cast<float>(height);
    } catch (const std::logic_error&) {
        // A world without services has no device settings to tell.
    }
}

// Repeated each frame so that a size changed through setOutput() reaches the world without a new
// attach().
void Renderer::beginFrame(host::World& world) {
    applyScreenSize(world, outWidth_, outHeight_);
}

// --- resources -------------------------------------------------------------------------------

Renderer::GpuMesh* Renderer::meshFor(const host::Mesh& mesh) {
    // The key is made again every frame: game code may change a mesh's dimensions at any time.
    std::string key = geometryKey(mesh);
    // The fast path: if this mesh object still has the key it had last time, its buffers are
    // known. Otherwise meshes_ is searched by geometry, so two mesh objects of equal shape share
    // one pair of buffers.
    auto known = meshKeys_.find(&mesh);
    if (known != meshKeys_.end() && known->second.first == key) return known->second.second;
    auto it = meshes_.find(key);
    if (it == meshes_.end()) {
        const MeshData d = buildMesh(mesh);
        GpuMesh g;
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex)), d.vertices.data(),
                     GL_STATIC_DRAW);
        // The element buffer binding belongs to the bound vertex array. This runs from collect(),
        // when none of the renderer's arrays is bound, and drawItems() binds the buffer again for
        // its own array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<int>(d.indices.size());
        it = meshes_.emplace(key, g).first;
    }
    // The key is moved from here, after emplace() has taken its copy. Entries of meshes_ stay
    // until the destructor, which is why their address can be kept here and in the items.
    meshKeys_[&mesh] = {std::move(key), &it->second};
    return &it->second;
}

// Creates the GPU side of a render texture on first use and follows later changes of its size or
// depth. Null means that the size is not positive or the driver refuses the framebuffer, and
// callers must handle it.
RenderTarget* Renderer::targetFor(host::RenderTexture& texture) {
    auto& slot = targets_[&texture];
    if (!slot) slot = std::make_unique<RenderTarget>();
    if (!slot->resize(texture.width, texture.height, texture.depthBits > 0)) return nullptr;
    return slot.get();
}

// Returns a GL texture name that can be bound, falling back on the white texel in each doubtful
// case. An upload binds the texture to the active unit, so callers should select the unit first
// and then bind the result.
unsigned Renderer::textureFor(const host::Texture* texture, const host::RenderTexture* drawingInto) {
    if (!texture) return whiteTexture_;
    if (texture->isRenderTarget()) {
        auto* rt = const_cast<host::RenderTexture*>(static_cast<const host::RenderTexture*>(texture));
        // Sampling the picture being drawn would read and write the same texels.
        if (rt == drawingInto) return whiteTexture_;
        RenderTarget* t = targetFor(*rt);
        return t ? t->colorTexture() : whiteTexture_;
    }
    // Negative sizes are raised to 0 before the cast, as they would otherwise turn into huge
    // unsigned numbers. A 64 x 64 texture needs 16384 bytes.
    const std::size_t need = static_cast<std::size_t>(std::max(texture->width, 0)) *
                             static_cast<std::size_t>(std::max(texture->height, 0)) * 4;
    // GL would read past the end of a pixel buffer that is shorter than the size promises.
    if (need == 0 || texture->pixels.size() < need) return whiteTexture_;
    GpuTexture& g = textures_[texture];
    // A dead owner means that another texture now lives at the same address. Its size and data
    // pointer could match by chance, so the old upload must not be taken for it.
    const bool same = !g.owned || !g.owner.expired();
    if (g.id && same && g.width == texture->width && g.height == texture->height &&
        g.data == texture->pixels.data() && g.bytes == texture->pixels.size())
        return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels.data());
    // The minifying filter set below reads the smaller levels, so they have to be rebuilt after
    // each upload.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Coordinates beyond 1 repeat the picture, which tiled materials depend on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    g.width = texture->width;
    g.height = texture->height;
    g.data = texture->pixels.data();
    g.bytes = texture->pixels.size();
    // A texture that no shared_ptr owns gives an empty weak pointer, which looks expired from the
    // start. The owned flag records the difference, so such a texture is not mistaken for a dead
    // one.
    g.owner = texture->weak_from_this();
    g.owned = !g.owner.expired();
    return g.id;
}

// Frees the GPU copies of textures whose last owner has gone. Textures without a shared owner
// cannot be tracked this way and stay until invalidate(), forget() or forgetEngine().
void Renderer::dropGoneTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owned && it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            // erase() returns the next element; the erased iterator must not be advanced.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Copies the drawn picture into the texture's own pixels. False means nothing has been drawn for
// this texture, and its pixels are left alone.
bool Renderer::readBack(host::RenderTexture& texture) {
    auto it = targets_.find(&texture);
    if (it == targets_.end() || !it->second || !it->second->framebuffer()) return false;
    texture.pixels = it->second->read();
    // read() leaves the texture's framebuffer bound, so the output is bound again.
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    return true;
}

// Same byte layout as RenderTarget::read(): RGBA, bottom row first.
std::vector<std::uint8_t> Renderer::readOutput() const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(outWidth_) * static_cast<std::size_t>(outHeight_) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, outWidth_, outHeight_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// --- a frame ---------------------------------------------------------------------------------

void Renderer::collect(host::World& world) {
    Frame& f = *frame_;
    // Starting from defaults destroys the previous items, so no pointer to an Item may survive a
    // call to collect().
    f = Frame{};
    const host::RenderSettings* settings = host::RenderSettings::find(world);
    if (settings) {
        f.ambient = {settings->ambientLight.r * settings->ambientIntensity,
                     settings->ambientLight.g * settings->ambientIntensity,
                     settings->ambientLight.b * settings->ambientIntensity};
        f.sky = settings->skybox;
        if (settings->fog) {
            f.fogMode = static_cast<int>(settings->fogMode);
            f.fogDensity = settings->fogDensity;
            f.fogStart = settings->fogStartDistance;
            f.fogEnd = settings->fogEndDistance;
            f.fogColor = settings->fogColor;
        }
    }
    // The sun named in the settings wins if it is active and directional. Otherwise the first
    // active directional light found takes its place.
    const host::Light* sun = nullptr;
    if (settings && settings->sun && settings->sun->isActiveAndEnabled() &&
        settings->sun->type == host::LightType::Directional)
        sun = settings->sun;
    if (!sun)
        for (host::Light* l : world.findAll<host::Light>())
            if (l->isActiveAndEnabled() && l->type == host::LightType::Directional) {
                sun = l;
                break;
            }
    f.sun = sun;
    try {
        const host::GraphicsSettings& g = world.services().graphics;
        f.quality = host::qualityProfile(g.qualityLevel());
        f.pixelLightCount = g.pixelLightCount;
    } catch (const std::logic_error&) {
        // A world without services draws at the default level.
        f.quality = host::qualityProfile(3);
    }
    for (const host::Light* l : world.findAll<host::Light>())
        // A light switched down to nothing (a parked car's alarm lamp between blinks) would
        // take one of the few per-pixel slots and cost every pixel for no light at all.
        if (l->isActiveAndEnabled() && l->type == host::LightType::Point && l->intensity > 0 &&
            (l->color.r > 0 || l->color.g > 0 || l->color.b > 0))
            f.pointLights.push_back(l);
    for (const host::RainEffect* r : world.findAll<host::RainEffect>())
        if (r->isActiveAndEnabled()) f.rain.push_back(r);
    if (sun) {
        const Vec3 d = host::normalized(sun->direction());
        // A light without a direction falls back on the default, because the shading and the
        // shadow view need a real axis.
        f.lightDir = d == Vec3() ? kDefaultSunDirection : d;
        // Intensity is multiplied in here, so the later passes use the colour alone, and its parts
        // may exceed 1.
        f.lightColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity};
    }
    // Rain greys the day: less sun, and a haze unless the scene's own fog is thicker.
    for (const host::RainEffect* r : f.rain) {
        // With darken at 0.4, keep is 0.6: sunlight falls to 0.6, red and green ambient to 0.8 and
        // blue to 0.86, so the shade turns cooler. Several rain effects multiply.
        const float keep = 1.0f - host::clamp01(r->darken);
        f.lightColor = {f.lightColor.r * keep, f.lightColor.g * keep, f.lightColor.b * keep};
        f.ambient = {f.ambient.r * (0.5f + 0.5f * keep), f.ambient.g * (0.5f + 0.5f * keep),
                     f.ambient.b * (0.5f + 0.6f * keep)};
        // Fog of another mode is left as the scene set it. Otherwise the larger density counts and
        // the colour becomes the rain's.
        if (f.fogMode == 0 || f.fogMode == 3) {
            f.fogMode = 3;
            f.fogDensity = std::max(f.fogDensity, r->fogDensity);
            f.fogColor = r->fogColor;
        }
    }

    for (host::MeshRenderer* r : world.findAll<host::MeshRenderer>()) {
        // The emptiness check matters for the next line, which takes the first material. That
        // entry may itself be null, hence the tests of m further down.
        if (!r->isActiveAndEnabled() || !r->mesh || r->drawnMaterials().empty()) continue;
        const host::Material* m = r->drawnMaterials()[0];
        Item it;
        it.renderer = r;
        it.mesh = meshFor(*r->mesh);
        // Searching the components once here lets drawCamera() skip the search for items without
        // such a component.
        for (const auto& c : r->object().components())
            if (dynamic_cast<host::WillRenderObject*>(c.get())) it.callbacks = true;
        const Mat4 model = r->object().localToWorld();
        const Color color = m ? m->color : kMissingMaterial;
        Color emission(0, 0, 0, 0);
        if (m) it.mainTex = m->mainTexture();
        // Our meshes have one part; a glowing material in any slot (a lamp's lens sits in
        // the second) lights it.
        for (const host::Material* g : r->drawnMaterials()) {
            if (!g || !g->isKeywordEnabled("_EMISSION")) continue;
            // The first slot with the keyword decides and the loop stops there. Its colour wins
            // over the map's default white; with neither, the emission stays zero although the
            // keyword is on.
            it.emissionMap = g->getTexture("_EmissionMap");
            if (g->hasProperty("_EmissionColor"))
                emission = g->getColor("_EmissionColor");
            else if (it.emissionMap)
                emission = Color::white();
            break;
        }
        it.reflective = m && m->shader == "Mirror";
        // The margin below 1 keeps rounding from sending a solid object to the blended list. A
        // mirror counts as opaque whatever its alpha.
        it.transparent = color.a < 0.999f && !it.reflective;
        it.mirrored = determinant3(model) < 0;
        const host::Bounds local = r->mesh->localBounds();
        it.centre = model.transformPoint(local.center);
        const Vec3 e = local.extents;
        // Taking absolute values of the matrix gives the half extents of the axis-aligned box
        // around the turned one. A box of (1, 1, 4) turned a quarter round the y axis becomes (4,
        // 1, 1).
        it.extents = {std::fabs(model.at(0, 0)) * e.x + std::fabs(model.at(0, 1)) * e.y + std::fabs(model.at(0, 2)) * e.z,
                      std::fabs(model.at(1, 0)) * e.x + std::fabs(model.at(1, 1)) * e.y + std::fabs(model.at(1, 2)) * e.z,
                      std::fabs(model.at(2, 0)) * e.x + std::fabs(model.at(2, 1)) * e.y + std::fabs(model.at(2, 2)) * e.z};
        std::copy(model.m, model.m + 16, it.data);
        const float extra[8] = {color.r, color.g, color.b, color.a, emission.r, emission.g, emission.b,
                                it.reflective ? 1.0f : 0.0f};
        std::copy(extra, extra + 8, it.data + 16);
        // A material tiled in metres repeats its texture every _TileU by _TileV metres of
        // the scaled object, so a long road or a tall wall keeps its dashes and windows.
        if (m && (m->getFloat("_TileU") > 0 || m->getFloat("_TileV") > 0)) {
            // Slots 24 to 27 stay zero for a material without metre tiling, apart from the scroll
            // offset added below.
            const float tiling[4] = {m->getFloat("_TileU"), m->getFloat("_TileV"), m->getFloat("_TileOffsetU"),
                                     m->getFloat("_TileOffsetV")};
            std::copy(tiling, tiling + 4, it.data + 24);
        }
        // A scrolling material (flowing water) moves its main texture on top of any tiling.
        if (m && it.mainTex) {
            // Added rather than assigned, so that a tiled material keeps its own offset while it
            // scrolls.
            it.data[26] += m->textureOffsetU(host::Material::kMainTexture);
            it.data[27] += m->textureOffsetV(host::Material::kMainTexture);
        }
        f.items.push_back(it);
    }

    std::vector<host::Text3D*> texts;
    for (host::Text3D* t : world.findAll<host::Text3D>())
        if (t->isActiveAndEnabled()) texts.push_back(t);
    texts_.clear();
    // A false return is answered by emptying the atlas and laying out all texts again, as vertices
    // made before the clear point at glyph places that no longer hold. The second result is not
    // checked, so there is a single retry.
    if (!painter_.paintTexts(texts, texts_)) {
        atlas_.clear();
        texts_.clear();
        painter_.paintTexts(texts, texts_);
    }
}

// Draws the items in the given order as instanced batches. The caller must have bound meshVao_ and
// the right program, and should have sorted by key, since equal keys are merged only when they are
// neighbours.
void Renderer::drawItems(const std::vector<const Item*>& items, bool transparent, const host::Camera* camera) {
    if (items.empty()) return;
    // The instance data of the whole list goes up in one buffer, and each batch then reads its own
    // part by offset.
    instanceData_.resize(items.size() * kInstanceFloats);
    for (std::size_t i = 0; i < items.size(); ++i)
        std::copy(items[i]->data, items[i]->data + kInstanceFloats, instanceData_.begin() + static_cast<std::ptrdiff_t>(i * kInstanceFloats));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);
    // Without a camera only depth is drawn (the shadow map), with whatever program is bound.
    if (camera) glUniform1f(scene_["u_opaque"], transparent ? 0.0f : 1.0f);
    // Passed to textureFor() so that a surface showing this camera's own target gets white instead
    // of the picture being drawn.
    const host::RenderTexture* into = camera ? camera->targetTexture : nullptr;
    constexpr auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
    for (std::size_t first = 0; first < items.size();) {
        // Extends the batch while the key stays the same: keys A A A B B make two draw calls, of
        // three and two instances.
        std::size_t end = first + 1;
        while (end < items.size() && items[end]->key() == items[first]->key()) ++end;
        const Item& it = *items[first];
        // glVertexAttribPointer captures the buffer bound at the moment of the call. The mesh
        // buffer must be bound for locations 0 to 2 and the instance buffer for 3 to 9, so this
        // order cannot be changed freely.
        glBindBuffer(GL_ARRAY_BUFFER, it.mesh->vbo);
        constexpr auto vs = static_cast<GLsizei>(sizeof(Vertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex, px)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex, nx)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex, u)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it.mesh->ibo);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Byte offset of the batch's first instance, since the draw call counts its instances from
        // 0. A batch that starts at item 10 begins at 10 * 28 * 4 = 1120.
        const std::size_t base = first * kInstanceFloats * sizeof(float);
        for (unsigned a = 0; a < 7; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
        if (camera) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textureFor(it.mainTex, into));
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, textureFor(it.emissionMap, into));
            // Leaves unit 0 active, which texture code elsewhere takes for granted.
            glActiveTexture(GL_TEXTURE0);
        }
        // The view mirrors the engine's left-handed world into GL's right-handed one, so
        // outward faces arrive clockwise; a mirrored object turns them once more.
        glFrontFace(it.mirrored != invertCulling ? GL_CCW : GL_CW);
        const auto count = static_cast<GLsizei>(end - first);
        glDrawElementsInstanced(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats_.drawCalls;
        // Counts triangles over all instances: 36 indices drawn 5 times add 60.
        stats_.triangles += static_cast<long long>(it.mesh->indexCount / 3) * count;
        stats_.meshes += count;
        first = end;
    }
}

// Draws texts, UI or overlay from ready vertices, blended and in batch order. It leaves depth
// writes on and blending off, but the depth test as asked and culling off.
void Renderer::drawFlat(const FlatMesh& mesh, const float* transform, bool depthTest) {
    if (mesh.vertices.empty()) return;
    // Glyphs added since the last upload must reach the GPU before the batches that show them are
    // drawn.
    if (atlas_.takeDirty()) {
        glBindTexture(GL_TEXTURE_2D, atlasTexture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.size(), atlas_.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas_.pixels().data());
    }
    glUseProgram(flatProgram_.id);
    glUniformMatrix4fv(flatProgram_["u_transform"], 1, GL_FALSE, transform);
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(FlatVertex)),
                 mesh.vertices.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // Blended shapes are tested against the depth buffer where asked, but do not write it, so they
    // cannot hide what is drawn later.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage. Half-transparent over solid gives
    // 0.5 + 1 * 0.5 = 1; with the colour factors it would be 0.25 + 0.5 = 0.75 and leave a hole in
    // a render texture.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& b : mesh.batches) {
        // A batch without a texture holds glyphs, drawn from the one-channel atlas. u_coverage
        // tells the shader which kind it is sampling.
        glBindTexture(GL_TEXTURE_2D, b.texture ? textureFor(b.texture, nullptr) : atlasTexture_);
        glUniform1f(flatProgram_["u_coverage"], b.texture ? 0.0f : 1.0f);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(b.count / 3);
    }
    glBindVertexArray(0);
    // glClear obeys the depth mask, so leaving it off would make the next depth clear do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws one camera from the items in frame_. The picture goes to the given target, else to the
// camera's own texture, else to intoFbo if a width is given, else to the output. It may be entered
// again from a callback, so it sets its GL state after the callbacks have run.
void Renderer::drawCamera(host::Camera& camera, host::RenderTexture* target, unsigned intoFbo, int intoWidth,
                          int intoHeight) {
    host::RenderTexture* rt = target ? target : camera.targetTexture;
    const Frame& f = *frame_;
    const Mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    // The origin of camera space, taken into the world, is the viewer's position.
    const Vec3 eye = camera.cameraToWorldMatrix().transformPoint({});

    Plane planes[6];
    frustumPlanes(viewProj, planes);
    const float reach = camera.farClipPlane * f.quality.drawDistance;
    std::vector<const Item*> visible;
    for (const Item& it : f.items) {
        if (!camera.draws(*it.renderer) || outsideFrustum(planes, it.centre, it.extents)) continue;
        // The distance to the nearest point the box could have, using a sphere around it. With a
        // reach of 100, a centre at 105 and a radius of 8 give 97, so the item stays. A reach of
        // zero or less turns the test off.
        if (reach > 0 && host::length(it.centre - eye) - host::length(it.extents) > reach) continue;
        visible.push_back(&it);
    }

    // Components that draw something of their own first (a mirror's reflection) do it now,
    // before this camera's target is bound; each mirror's picture is taken right after its
    // own call, as mirrors may share one material.
    host::Camera* const outer = current_;
    std::vector<Item> shown;
    // The loop below stores pointers into shown, so the vector must not reallocate. One copy per
    // visible item is the most it can take.
    shown.reserve(visible.size());
    // The mirrors' pictures, held while this camera draws: a later mirror's call may give
    // a shared material another picture and let go of the one an earlier item shows.
    std::vector<std::shared_ptr<const host::Texture>> pictures;
    for (const Item*& it : visible) {
        if (it->callbacks) {
            for (const auto& c : it->renderer->object().components()) {
                auto* cb = dynamic_cast<host::WillRenderObject*>(c.get());
                if (!cb || !c->isActiveAndEnabled()) continue;
                // Set again before each callback, so that the component finds the camera it is
                // about to be drawn for.
                current_ = &camera;
                cb->onWillRenderObject();
            }
        }
        if (it->reflective) {
            const host::Material* m = it->renderer->drawnMaterials()[0];
            const host::Material* shared = it->renderer->sharedMaterial();
            std::shared_ptr<const host::Texture> picture = m ? m->sharedTexture("_ReflectionTex") : nullptr;
            if (!picture && shared) picture = shared->sharedTexture("_ReflectionTex");
            // The item is copied because frame_ is shared by the cameras, while this picture
            // belongs to the current view alone.
            shown.push_back(*it);
            shown.back().mainTex = picture.get();
            pictures.push_back(picture);
            if (!picture) {
                // No reflection drawn (the lowest quality level): plain dark glass.
                Item& glass = shown.back();
                glass.reflective = false;
                // Slot 23 is the mirror flag that goes to the shader. The copy in data has to be
                // cleared along with the field above, and slots 16 to 18, the colour, are dimmed
                // to a quarter.
                glass.data[23] = 0;
                for (int c = 16; c < 19; ++c) glass.data[c] *= 0.25f;
            }
            it = &shown.back();
        }
    }
    current_ = &camera;

    int w = outWidth_, h = outHeight_;
    if (rt) {
        RenderTarget* t = targetFor(*rt);
        if (!t) {
            // An early exit must hand back the outer camera too, or a nested draw would leave
            // current_ pointing at the wrong one.
            current_ = outer;
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer());
        w = t->width();
        h = t->height();
    } else if (intoWidth > 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, intoFbo);
        w = intoWidth;
        h = intoHeight;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    }
    ++stats_.cameras;
    glViewport(0, 0, w, h);
    // Depth writes must be on before the clears below, as glClear obeys the mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // A camera's own sky box, while switched on, stands in for the scene's.
    const host::Material* sky = f.sky;
    if (const auto* own = camera.object().get<host::Skybox>(); own && own->enabled() && own->material)
        sky = own->material;
    const Color skyTint = sky ? sky->getColor("_SkyTint") : f.ambient;
    const Haze haze = hazeFor(f.fogMode, f.fogDensity, f.fogStart, f.fogEnd, f.fogColor, skyTint, sky != nullptr, reach);
    bool drawSky = false;
    switch (camera.clearFlags) {
        case host::CameraClear::Skybox:
            if (sky) {
                drawSky = true;
                // Colour needs no clearing here, as the sky triangle covers the whole viewport.
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            }
            // Without a sky material this mode acts like a solid background colour.
            [[fallthrough]];
        case host::CameraClear::SolidColor: {
            const Color c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colours already there, so this camera's picture lies on top of an earlier one.
        case host::CameraClear::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case host::CameraClear::Nothing:
            break;
    }
    if (drawSky) {
        // With the depth test off nothing is written to the depth buffer either, so the sky stays
        // behind whatever is drawn next.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky_.id);
        // The inverse lets the sky shader turn a place on the screen back into a direction in the
        // world.
        const Mat4 inv = host::inverse(viewProj);
        glUniformMatrix4fv(sky_["u_invViewProj"], 1, GL_FALSE, inv.m);
        const Color top = sky->getColor("_SkyTint"), ground = sky->getColor("_GroundColor");
        glUniform4f(sky_["u_skyTint"], top.r, top.g, top.b, top.a);
        glUniform4f(sky_["u_groundColor"], ground.r, ground.g, ground.b, ground.a);
        glUniform3f(sky_["u_horizon"], haze.color.r, haze.color.g, haze.color.b);
        glUniform3f(sky_["u_sunDir"], f.lightDir.x, f.lightDir.y, f.lightDir.z);
        // Without a real sun light the default direction is still set, but a black colour removes
        // the glow.
        const Color sunGlow = f.sun ? f.lightColor : Color(0, 0, 0);
        glUniform3f(sky_["u_sunColor"], sunGlow.r, sunGlow.g, sunGlow.b);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++stats_.drawCalls;
        ++stats_.triangles;
    }

    std::vector<const Item*> opaque, transparent;
    for (const Item* it : visible) (it->transparent ? transparent : opaque).push_back(it);
    // Batches by mesh and texture; inside a batch nearest first, so the depth test spares
    // the shading of what a nearer building hides.
    std::vector<std::pair<const Item*, float>> order;
    order.reserve(opaque.size());
    for (const Item* it : opaque) order.emplace_back(it, host::lengthSquared(it->centre - eye));
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        // The middle test means equal keys, expressed through less-than alone. Distance is
        // compared only inside one key, so sorting by nearness does not break up the batches.
        return a.first->key() < b.first->key() || (!(b.first->key() < a.first->key()) && a.second < b.second);
    });
    for (std::size_t i = 0; i < order.size(); ++i) opaque[i] = order[i].first;
    // Farthest first, because blending needs what lies behind to be there already. The key is left
    // out, so batches form only where neighbours happen to match.
    std::stable_sort(transparent.begin(), transparent.end(), [&](const Item* a, const Item* b) {
        return host::lengthSquared(a->centre - eye) > host::lengthSquared(b->centre - eye);
    });

    // The point lights nearest in effect to the viewer, as many as the settings allow.
    const int allowed = std::min({f.pixelLightCount, f.quality.pixelLights, 4});
    std::vector<const host::Light*> lights = f.pointLights;
    std::stable_sort(lights.begin(), lights.end(), [&](const host::Light* a, const host::Light* b) {
        return host::lengthSquared(a->object().position() - eye) < host::lengthSquared(b->object().position() - eye);
    });
    const int pointCount = std::max(0, std::min(allowed, static_cast<int>(lights.size())));
    float pointPos[16] = {}, pointColor[12] = {};
    for (int i = 0; i < pointCount; ++i) {
        const Vec3 p = lights[static_cast<std::size_t>(i)]->object().position();
        const host::Light& l = *lights[static_cast<std::size_t>(i)];
        // The fourth part carries the light's range, held at 0.01 or more.
        const float v[4] = {p.x, p.y, p.z, std::max(l.range, 0.01f)};
        std::copy(v, v + 4, pointPos + i * 4);
        const float c[3] = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity};
        std::copy(c, c + 3, pointColor + i * 3);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(scene_.id);
    glUniformMatrix4fv(scene_["u_viewProj"], 1, GL_FALSE, viewProj.m);
    glUniform3f(scene_["u_lightDir"], f.lightDir.x, f.lightDir.y, f.lightDir.z);
    glUniform3f(scene_["u_lightColor"], f.lightColor.r, f.lightColor.g, f.lightColor.b);
    glUniform3f(scene_["u_ambient"], f.ambient.r, f.ambient.g, f.ambient.b);
    glUniform3f(scene_["u_cameraPos"], eye.x, eye.y, eye.z);
    glUniform1i(scene_["u_fogMode"], haze.mode);
    glUniform3f(scene_["u_fogParams"], haze.density, haze.start, haze.end);
    glUniform3f(scene_["u_fogColor"], haze.color.r, haze.color.g, haze.color.b);
    glUniform1i(scene_["u_pointCount"], pointCount);
    glUniform4fv(scene_["u_pointPos"], 4, pointPos);
    glUniform3fv(scene_["u_pointColor"], 4, pointColor);
    // Set by drawShadowMap(). While it is 0, the matrix and the texture passed below may be left
    // over from earlier.
    glUniform1f(scene_["u_shadowOn"], shadowsOn_ ? 1.0f : 0.0f);
    glUniformMatrix4fv(scene_["u_shadowMatrix"], 1, GL_FALSE, shadowMatrix_.m);
    glUniform1f(scene_["u_shadowTexel"], shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    glActiveTexture(GL_TEXTURE2);
    // Unit 2 is the one the constructor assigned to the shadow map; unit 0 is made active again
    // right after.
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(meshVao_);
    drawItems(opaque, false, &camera);
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through items are still hidden by solid ones through the depth test, but do not
        // write depth, so they cannot cut away one another.
        glDepthMask(GL_FALSE);
        drawItems(transparent, true, &camera);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    // drawItems() leaves the winding of its last batch behind; this is GL's default again.
    glFrontFace(GL_CCW);
    // Texts and rain are blended, so they come after the solid scene, whose depth hides them where
    // needed.
    drawFlat(texts_, viewProj.m, true);
    drawRain(camera, viewProj);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    // Reading pixels makes the CPU wait for the GPU, so it is done on request alone, and after the
    // last draw into the target.
    if (rt && readBackRenderTextures) {
        if (RenderTarget* t = targetFor(*rt)) rt->pixels = t->read();
    }
    current_ = outer;
}

// Draws one camera outside render(). It collects the world anew but draws no shadow map, so
// shadows come from the state that the last render() left.
void Renderer::renderCamera(host::Camera& camera, host::RenderTexture* target) {
    collect(camera.world());
    drawCamera(camera, target);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
}

void Renderer::renderNow(host::Camera& camera) {
    // Inside a frame the items collected for it are drawn again; collecting anew would pull
    // them from under the camera that asked.
    if (drawing_) {
        drawCamera(camera, nullptr);
        return;
    }
    renderCamera(camera);
}

// Drops both kinds of GPU copy for a texture that is going away, so that a new object at the same
// address does not inherit them. An address that is not cached is ignored.
void Renderer::forget(const host::Texture* texture) {
    if (!texture) return;
    invalidate(texture);
    targets_.erase(static_cast<const host::RenderTexture*>(texture));
}

// Draws straight to the output at full size after the screen cameras, so neither the render scale
// nor the post pass touches the UI.
void Renderer::drawUi(host::World& world) {
    const host::UiSystem* ui = world.system<host::UiSystem>();
    if (!ui && !showOverlay) return;
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    glViewport(0, 0, outWidth_, outHeight_);
    Mat4 pixels;
    // Maps pixels to the -1 to 1 range with the origin at the bottom left. On an output 1280 wide,
    // x = 640 gives 640 * 2 / 1280 - 1 = 0, the middle.
    pixels.at(0, 0) = 2.0f / static_cast<float>(outWidth_);
    pixels.at(1, 1) = 2.0f / static_cast<float>(outHeight_);
    pixels.at(0, 3) = -1;
    pixels.at(1, 3) = -1;
    const auto w = static_cast<float>(outWidth_), h = static_cast<float>(outHeight_);
    if (ui) {
        const host::Assets* assets = engine_ ? &engine_->assets : nullptr;
        const float time = static_cast<float>(world.time().realtime());
        flat_.clear();
        // The same single retry as for the texts in collect(). Emptying the atlas is possible here
        // because the cameras have already drawn texts_, which pointed into it.
        if (!painter_.paintUi(*ui, assets, w, h, time, flat_)) {
            atlas_.clear();
            flat_.clear();
            painter_.paintUi(*ui, assets, w, h, time, flat_);
        }
        drawFlat(flat_, pixels.m, false);
    }
    // Painted after the UI so that it lies on top. flat_ can be used again, as its UI content has
    // already been drawn.
    if (showOverlay) {
        flat_.clear();
        if (!painter_.paintOverlay(statsLines(), w, h, flat_)) {
            atlas_.clear();
            flat_.clear();
            painter_.paintOverlay(statsLines(), w, h, flat_);
        }
        drawFlat(flat_, pixels.m, false);
    }
}

// One whole frame. While drawing_ is set, renderNow() called from inside draws the same items
// again instead of collecting.
void Renderer::render(host::World& world) {
    stats_ = {};
    // Done before collect(), so textures that died since the last frame are gone before new ones
    // are looked up.
    dropGoneTextures();
    drawing_ = true;
    collect(world);
    std::vector<host::Camera*> onScreen;
    std::vector<host::Camera*> cameras = host::Camera::allCameras(world);
    // The shadow map is laid out around a single viewer: the main camera, else the first one that
    // draws to the screen, else the first camera there is.
    host::Camera* viewer = host::Camera::main(world);
    for (host::Camera* c : cameras)
        if (!c->targetTexture) {
            onScreen.push_back(c);
            if (!viewer) viewer = c;
        }
    drawShadowMap(viewer ? viewer : (cameras.empty() ? nullptr : cameras.front()));
    // Cameras that fill textures go first, so the screen cameras show this frame's pictures and
    // not the last one's.
    for (host::Camera* c : cameras)
        if (c->targetTexture) drawCamera(*c, nullptr);
    drawScreenCameras(world, onScreen);
    drawUi(world);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    drawing_ = false;
    // Hand the frame to the driver now: drawn off screen there is no buffer swap to do it,
    // and every buffer re-filled this frame would stay queued (and held) until one.
    glFlush();
    // Published at the end, so statsLines() reads complete counts.
    last_ = stats_;
}

// --- sun shadows, rain and the screen effects ---------------------------------------------

void Renderer::drawShadowMap(const host::Camera* viewer) {
    // Cleared first so that each early return below leaves shadows off for the frame.
    shadowsOn_ = false;
    const Frame& f = *frame_;
    const int size = f.quality.shadowMapSize;
    if (!viewer || !f.sun || !f.sun->shadows || size <= 0) return;
    // The texture is made again when the quality level asks for another size, and is otherwise
    // reused.
    if (shadowSize_ != size || !shadowFbo_) {
        if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling returns the result of a depth comparison instead of the depth. Linear filtering
        // then blends neighbouring results, which softens the shadow's edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        const GLenum none = GL_NONE;
        // This framebuffer has depth and no colour, so GL is told that there is nothing to draw to
        // or read from.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
        // Storing 0 on failure makes the next frame try again, as the size will not match.
        shadowSize_ = complete ? size : 0;
        if (!complete) return;
    }

    // One square of ground ahead of the viewer, seen from the sun.
    constexpr float kHalfSize = 42, kAhead = 16, kBack = 150;
    const Mat4 toWorld = viewer->cameraToWorldMatrix();
    const Vec3 eye = toWorld.transformPoint({});
    Vec3 ahead = toWorld.transformDirection({0, 0, -1});
    ahead.y = 0;
    // A viewer looking straight up or down has no direction left once the height is removed, so a
    // fixed one is used instead of normalising a near-zero vector.
    ahead = host::lengthSquared(ahead) > 1e-6f ? host::normalized(ahead) : Vec3(0, 0, 1);
    // The middle of the shadowed square, at height 0. An eye at (10, 5, 0) that looks along +z
    // gives (10, 0, 16).
    const Vec3 focus{eye.x + ahead.x * kAhead, 0, eye.z + ahead.z * kAhead};
    const Vec3 d = f.lightDir;
    // An up vector nearly parallel to the view direction would leave the view matrix without a
    // sideways axis, so a steep sun uses z.
    const Vec3 up = std::fabs(d.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The sun's viewpoint lies kBack against the light from the focus, and the depth range is
    // twice that, which puts the focus about halfway.
    const Mat4 view = Mat4::lookAtView(focus - d * kBack, focus, up);
    const Mat4 lightViewProj = Mat4::orthographic(kHalfSize, 1, 1, kBack * 2) * view;

    std::vector<const Item*> casters;
    Plane planes[6];
    frustumPlanes(lightViewProj, planes);
    // Culled against the sun's own volume and not the camera's, because an object out of sight may
    // still throw its shadow into view. Blended items and mirrors cast none.
    for (const Item& it : f.items)
        if (it.renderer->castShadows && !it.transparent && !it.reflective &&
            !outsideFrustum(planes, it.centre, it.extents))
            casters.push_back(&it);
    // Sorted by key alone: this pass does no shading to save, so distance does not matter.
    std::stable_sort(casters.begin(), casters.end(), [](const Item* a, const Item* b) { return a->key() < b->key(); });

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of a surface cast, so the winding that drawItems() sets has no effect here.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the sun. Without it rounding would make lit faces
    // shadow themselves in stripes.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth_.id);
    glUniformMatrix4fv(depth_["u_viewProj"], 1, GL_FALSE, lightViewProj.m);
    glBindVertexArray(meshVao_);
    drawItems(casters, false, nullptr);
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    // Matrix and flag are set once the map is drawn, so a camera cannot pair a new matrix with an
    // old picture.
    shadowMatrix_ = lightViewProj;
    shadowsOn_ = true;
}

namespace {

// A repeatable number in [0, 1) for drop `i`, stream `k`.
float dropHash(unsigned i, unsigned k) {
    // Unsigned arithmetic wraps on overflow by definition, so the same drop and stream give the
    // same number on each call; the shifts and multiplications scatter neighbouring indices.
    unsigned h = i * 747796405u + k * 2891336453u + 12345u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, and divides by 2 to the 24th, so the result
    // stays below 1.
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Fractional part that also works below zero: 2.25 gives 0.25 and -0.25 gives 0.75.
float wrap01(float v) {
    return v - std::floor(v);
}

// Clamps before scaling, so that values out of range do not wrap round in the byte: 0.5 becomes
// 128 and 1.7 becomes 255.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(host::clamp01(v) * 255.0f));
}

}  // namespace

// Draws each drop as a line of two vertices. No drop is stored between frames: its place follows
// from its index, the game time and the viewer's position. It runs inside drawCamera(), so the
// scene's depth hides drops behind solid things.
void Renderer::drawRain(const host::Camera& camera, const Mat4& viewProj) {
    const Frame& f = *frame_;
    if (f.rain.empty()) return;
    const Vec3 eye = camera.cameraToWorldMatrix().transformPoint({});
    rain_.clear();
    for (const host::RainEffect* r : f.rain) {
        const int count = std::clamp(r->drops, 0, host::RainEffect::kMaxDrops);
        // Held at 1 or more, because both are divisors in the loop below.
        const float span = std::max(r->radius, 1.0f) * 2, height = std::max(r->height, 1.0f);
        // Game time: the drops hang in the air while the game is paused.
        const auto t = static_cast<float>(std::fmod(r->world().time().time(), 3600.0));
        const std::uint8_t cr = byte(r->color.r), cg = byte(r->color.g), cb = byte(r->color.b), ca = byte(r->color.a);
        for (int i = 0; i < count; ++i) {
            const auto n = static_cast<unsigned>(i);
            // Drops stay put in the world and wrap round the viewer as it moves.
            const float x = eye.x + (wrap01(dropHash(n, 1) - eye.x / span) - 0.5f) * span;
            // Take a span of 20 and a hash of 0.5. With the eye at 0 the drop is at 0, and with
            // the eye at 5 it is -5 + 5 = 0, so it has not moved. At 12 it wraps and appears one
            // span further on, at 8 + 12 = 20.
            const float z = eye.z + (wrap01(dropHash(n, 2) - eye.z / span) - 0.5f) * span;
            const float fall = wrap01(dropHash(n, 3) + t * r->speed / height);
            // For a height of 10 a drop falls from 6 above the eye to 4 below it, then starts
            // again at the top.
            const float y = eye.y + height * 0.6f - fall * height;
            rain_.push_back({x, y, z, 0, 0, cr, cg, cb, ca});
            // The upper end has alpha 0 and leans slightly sideways, so the streak fades out
            // upwards.
            rain_.push_back({x + 0.04f * r->length, y + r->length, z, 0, 0, cr, cg, cb, 0});
        }
    }
    if (rain_.empty()) return;
    if (!rainVbo_) glGenBuffers(1, &rainVbo_);
    glUseProgram(flatProgram_.id);
    glUniformMatrix4fv(flatProgram_["u_transform"], 1, GL_FALSE, viewProj.m);
    // Zero selects the plain texture path, which with the white texel leaves the vertex colour.
    glUniform1f(flatProgram_["u_coverage"], 0.0f);
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rainVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rain_.size() * sizeof(FlatVertex)), rain_.data(),
                 GL_STREAM_DRAW);
    // The flat layout was recorded against its own buffer; point it at the drops.
    const auto stride = static_cast<GLsizei>(sizeof(FlatVertex));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, r)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(rain_.size()));
    ++stats_.drawCalls;
    // Points the shared array back at flatVbo_. drawFlat() uploads there without setting pointers,
    // so without this it would draw the UI from the rain's buffer.
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, r)));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Keeps one multisampled framebuffer for the screen cameras and rebuilds it when its size or
// sample count changes. Colour and depth are renderbuffers because the shaders do not sample them;
// drawScreenCameras() copies the result into scenePicture_.
bool Renderer::multisampled(int width, int height, int samples) {
    if (samples > 0) {
        // Limited before the comparison below. Otherwise a request above the driver's maximum
        // would differ from the stored count and rebuild the buffers each frame.
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::min(samples, static_cast<int>(most));
    }
    if (msaaFbo_ && width == msaaWidth_ && height == msaaHeight_ && samples == msaaSamples_) return true;
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
    msaaWidth_ = msaaHeight_ = msaaSamples_ = 0;
    if (width <= 0 || height <= 0 || samples <= 0) return false;
    glGenRenderbuffers(1, &msaaColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &msaaFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    if (!complete) return multisampled(0, 0, 0);
    msaaWidth_ = width;
    msaaHeight_ = height;
    msaaSamples_ = samples;
    return true;
}

// Draws the cameras without a target texture, either straight to the output or into an off-screen
// picture that the post pass then stretches over the output.
void Renderer::drawScreenCameras(host::World& world, const std::vector<host::Camera*>& cameras) {
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    glViewport(0, 0, outWidth_, outHeight_);
    // With no camera nothing else would clear the output, so it is made black.
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const Frame& f = *frame_;
    float scale = f.quality.renderScale;
    int samples = 0;
    try {
        const host::GraphicsSettings& g = world.services().graphics;
        scale *= g.resolutionScale;
        // Anti-aliasing is an expensive setting: it follows the last level set with those.
        samples = host::qualityProfile(g.expensiveLevel()).antiAliasing;
    } catch (const std::logic_error&) {
        // No device settings: full resolution.
    }
    scale = std::clamp(scale, 0.25f, 1.0f);
    // The effects of the camera drawn last (the one on top) apply to the whole picture.
    const host::Camera& top = *cameras.back();
    const auto* shafts = top.object().get<host::SunShafts>();
    const auto* grade = top.object().get<host::ColorGrading>();
    // Shafts need a real sun light, as the default direction alone has nothing to shine from.
    const bool shaftsOn = shafts && shafts->isActiveAndEnabled() && f.sun;
    const bool gradeOn = grade && grade->isActiveAndEnabled();
    // A width of 1280 at scale 0.75 becomes 960. The lower bound of 1 keeps a tiny output from
    // rounding to nothing.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(outWidth_) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(outHeight_) * scale)));
    // The off-screen picture is made only when something needs it: another size, an effect or
    // anti-aliasing. If it cannot be made, the cameras draw directly and those extras are lost.
    const bool direct = (w == outWidth_ && h == outHeight_ && !shaftsOn && !gradeOn && samples <= 0) ||
                        !scenePicture_.resize(w, h);
    if (direct) {
        for (host::Camera* c : cameras) drawCamera(*c, nullptr);
        return;
    }
    const bool msaa = samples > 0 && multisampled(w, h, samples);
    const unsigned into = msaa ? msaaFbo_ : scenePicture_.framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(0, 0, w, h);
    // Cleared here because a camera may clear just the depth, or nothing, and would then show what
    // the last frame left.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (host::Camera* c : cameras) drawCamera(*c, nullptr, into, w, h);
    if (msaa) {
        stats_.samples = msaaSamples_;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scenePicture_.framebuffer());
        // Copying from a multisampled framebuffer to a plain one averages the samples. GL requires
        // equal rectangles for that, so the scaling is left to the post pass.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, scenePicture_.framebuffer());
    }

    // Where the sun stands on the screen, and how much of it is in view.
    Vec3 sun{0.5f, 0.5f, 0};
    if (shaftsOn) {
        const Mat4 vp = top.projectionMatrix() * top.worldToCameraMatrix();
        const Vec3 eye = top.cameraToWorldMatrix().transformPoint({});
        // The sun has no position, so a point 1000 units from the eye against the light's
        // direction stands for it.
        const Vec3 far = eye - f.lightDir * 1000.0f;
        const host::Vec4 clip = vp * host::Vec4(far, 1);
        // A w of zero or less means that the sun is behind the camera. The strength then stays 0,
        // since dividing would put a false sun on the screen.
        if (clip.w > 0) {
            sun.x = clip.x / clip.w * 0.5f + 0.5f;
            sun.y = clip.y / clip.w * 0.5f + 0.5f;
            const float off = std::max(std::fabs(sun.x - 0.5f), std::fabs(sun.y - 0.5f));
            // off is 0 in the middle of the screen and 0.5 at its edge. The strength is full up to
            // 0.3, falls to 0.6 at the edge and reaches 0 at 0.8, so the shafts fade out as the
            // sun leaves the view instead of going at once.
            sun.z = host::clamp01(1.6f - off * 2.0f) * host::clamp01(shafts->intensity);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    glViewport(0, 0, outWidth_, outHeight_);
    // The pass replaces the whole output, so leftover depth, culling or blend state must not drop
    // or mix pixels.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(post_.id);
    glUniform1f(post_["u_shafts"], shaftsOn ? 1.0f : 0.0f);
    glUniform3f(post_["u_sun"], sun.x, sun.y, sun.z);
    glUniform3f(post_["u_sunColor"], f.lightColor.r, f.lightColor.g, f.lightColor.b);
    // A grade with zero blend would change nothing, so it is switched off in the shader as well.
    glUniform1f(post_["u_grade"], gradeOn && grade->blend > 0 ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scenePicture_.colorTexture());
    // The sky's triangle covers the viewport here too, so the post pass needs no geometry of its
    // own.
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.drawCalls;
}

}  // namespace platform
