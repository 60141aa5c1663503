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
#include "host/render/MeshRenderer.h"
#include "host/render/RenderSettings.h"
#include "host/render/Texture.h"
#include "host/ui/Text3D.h"
#include "host/ui/UiSystem.h"
#include "platform/render/Geometry.h"
#include "platform/render/Gl.h"
#include "platform/render/Shaders.h"

namespace platform {

namespace {

using host::Color;
using host::Mat4;
using host::Vec3;

constexpr int kInstanceFloats = 24;  // model matrix, colour, emission
constexpr Color kMissingMaterial{1, 0, 1, 1};
// The sun of a scene without a directional light: high, from behind the left shoulder.
const Vec3 kDefaultSunDirection = host::normalized({0.35f, -0.85f, 0.4f});
constexpr int kAtlasSize = 2048;

struct Plane {
    float a, b, c, d;
};

// The six planes of a view-projection's frustum, normals inward.
void frustumPlanes(const Mat4& vp, Plane out[6]) {
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            const float sign = s == 0 ? 1.0f : -1.0f;
            out[i * 2 + s] = {vp.at(3, 0) + sign * vp.at(i, 0), vp.at(3, 1) + sign * vp.at(i, 1),
                              vp.at(3, 2) + sign * vp.at(i, 2), vp.at(3, 3) + sign * vp.at(i, 3)};
        }
}

bool outsideFrustum(const Plane planes[6], Vec3 c, Vec3 e) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        const float d = p.a * c.x + p.b * c.y + p.c * c.z + p.d;
        const float r = std::fabs(p.a) * e.x + std::fabs(p.b) * e.y + std::fabs(p.c) * e.z;
        if (d + r < 0) return true;
    }
    return false;
}

float determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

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
    release();
}

void RenderTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool RenderTarget::resize(int width, int height, bool depth) {
    if (fbo_ && width == width_ && height == height_ && depth == hasDepth_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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
    width_ = width;
    height_ = height;
    hasDepth_ = depth;
    return true;
}

std::vector<std::uint8_t> RenderTarget::read() const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (!fbo_) return px;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// ---------------------------------------------------------------------------------------------

struct Renderer::Item {
    const host::MeshRenderer* renderer = nullptr;
    GpuMesh* mesh = nullptr;
    const host::Texture* mainTex = nullptr;
    const host::Texture* emissionMap = nullptr;
    bool transparent = false;
    bool mirrored = false;
    Vec3 centre, extents;
    float data[kInstanceFloats] = {};

    auto key() const { return std::make_tuple(mesh, mainTex, emissionMap, mirrored); }
};

struct Renderer::Frame {
    std::vector<Item> items;
    Color ambient{0.212f, 0.227f, 0.259f};
    const host::Material* sky = nullptr;
    Vec3 lightDir = kDefaultSunDirection;
    Color lightColor = Color::white();
    int fogMode = 0;
    float fogDensity = 0, fogStart = 0, fogEnd = 0;
    Color fogColor;
};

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
    glDeleteShader(vs);
    glDeleteShader(fs);
    for (const char* u : uniforms) p.uniforms[u] = glGetUniformLocation(p.id, u);
    return p;
}

Renderer::Renderer(std::string fontFolder)
    : fonts_(std::move(fontFolder)), atlas_(kAtlasSize), painter_(fonts_, atlas_), frame_(std::make_unique<Frame>()) {
    scene_ = makeProgram(shaders::kSceneVertex, shaders::kSceneFragment,
                         {"u_viewProj", "u_mainTex", "u_emissionMap", "u_lightDir", "u_lightColor", "u_ambient",
                          "u_cameraPos", "u_fogMode", "u_fogParams", "u_fogColor", "u_opaque"});
    sky_ = makeProgram(shaders::kSkyVertex, shaders::kSkyFragment, {"u_invViewProj", "u_skyTint", "u_groundColor"});
    flatProgram_ = makeProgram(shaders::kFlatVertex, shaders::kFlatFragment, {"u_transform", "u_texture", "u_coverage"});
    glUseProgram(scene_.id);
    glUniform1i(scene_["u_mainTex"], 0);
    glUniform1i(scene_["u_emissionMap"], 1);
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
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof sky, sky, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(FlatVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, r)));

    glBindVertexArray(meshVao_);
    for (unsigned a = 0; a <= 8; ++a) glEnableVertexAttribArray(a);
    for (unsigned a = 3; a <= 8; ++a) glVertexAttribDivisor(a, 1);
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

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
}

void Renderer::attach(host::Engine& engine) {
    detach();
    engine_ = &engine;
    engine.world.addSystem(this);
    if (outWidth_ > 0 && outHeight_ > 0) applyScreenSize(engine.world, outWidth_, outHeight_);
}

void Renderer::detach() {
    if (engine_) engine_->world.removeSystem(this);
    engine_ = nullptr;
}

void Renderer::forgetEngine() {
    engine_ = nullptr;
    // Textures and render textures were the engine's assets: their addresses mean nothing now.
    for (auto& [tex, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
    targets_.clear();
    meshKeys_.clear();
}

void Renderer::setOutput(unsigned framebuffer, int width, int height) {
    outFbo_ = framebuffer;
    outWidth_ = std::max(width, 1);
    outHeight_ = std::max(height, 1);
}

void Renderer::setFrameTime(float seconds) {
    if (!(seconds >= 0)) return;
    frameTime_ = frameTime_ <= 0 ? seconds : frameTime_ + (seconds - frameTime_) * 0.1f;
}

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

void Renderer::invalidate(const host::Texture* texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

void applyScreenSize(host::World& world, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (auto* in = world.system<host::Input>()) in->setScreenSize(width, height);
    try {
        world.services().graphics.cameraAspect = static_cast<float>(width) / static_cast<float>(height);
    } catch (const std::logic_error&) {
        // A world without services has no device settings to tell.
    }
}

void Renderer::beginFrame(host::World& world) {
    applyScreenSize(world, outWidth_, outHeight_);
}

// --- resources -------------------------------------------------------------------------------

Renderer::GpuMesh* Renderer::meshFor(const host::Mesh& mesh) {
    // The key is made again every frame: game code may change a mesh's dimensions at any time.
    std::string key = geometryKey(mesh);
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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<int>(d.indices.size());
        it = meshes_.emplace(key, g).first;
    }
    meshKeys_[&mesh] = {std::move(key), &it->second};
    return &it->second;
}

RenderTarget* Renderer::targetFor(host::RenderTexture& texture) {
    auto& slot = targets_[&texture];
    if (!slot) slot = std::make_unique<RenderTarget>();
    if (!slot->resize(texture.width, texture.height, texture.depthBits > 0)) return nullptr;
    return slot.get();
}

unsigned Renderer::textureFor(const host::Texture* texture, const host::RenderTexture* drawingInto) {
    if (!texture) return whiteTexture_;
    if (texture->isRenderTarget()) {
        auto* rt = const_cast<host::RenderTexture*>(static_cast<const host::RenderTexture*>(texture));
        // Sampling the picture being drawn would read and write the same texels.
        if (rt == drawingInto) return whiteTexture_;
        RenderTarget* t = targetFor(*rt);
        return t ? t->colorTexture() : whiteTexture_;
    }
    const std::size_t need = static_cast<std::size_t>(std::max(texture->width, 0)) *
                             static_cast<std::size_t>(std::max(texture->height, 0)) * 4;
    if (need == 0 || texture->pixels.size() < need) return whiteTexture_;
    GpuTexture& g = textures_[texture];
    if (g.id && g.width == texture->width && g.height == texture->height && g.data == texture->pixels.data() &&
        g.bytes == texture->pixels.size())
        return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    g.width = texture->width;
    g.height = texture->height;
    g.data = texture->pixels.data();
    g.bytes = texture->pixels.size();
    return g.id;
}

bool Renderer::readBack(host::RenderTexture& texture) {
    auto it = targets_.find(&texture);
    if (it == targets_.end() || !it->second || !it->second->framebuffer()) return false;
    texture.pixels = it->second->read();
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    return true;
}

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
    if (sun) {
        const Vec3 d = host::normalized(sun->direction());
        f.lightDir = d == Vec3() ? kDefaultSunDirection : d;
        f.lightColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity};
    }

    for (host::MeshRenderer* r : world.findAll<host::MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->mesh || r->drawnMaterials().empty()) continue;
        const host::Material* m = r->drawnMaterials()[0];
        Item it;
        it.renderer = r;
        it.mesh = meshFor(*r->mesh);
        const Mat4 model = r->object().localToWorld();
        const Color color = m ? m->color : kMissingMaterial;
        Color emission(0, 0, 0, 0);
        if (m) {
            it.mainTex = m->mainTexture();
            if (m->isKeywordEnabled("_EMISSION")) {
                it.emissionMap = m->getTexture("_EmissionMap");
                if (m->hasProperty("_EmissionColor"))
                    emission = m->getColor("_EmissionColor");
                else if (it.emissionMap)
                    emission = Color::white();
            }
        }
        it.transparent = color.a < 0.999f;
        it.mirrored = determinant3(model) < 0;
        const host::Bounds local = r->mesh->localBounds();
        it.centre = model.transformPoint(local.center);
        const Vec3 e = local.extents;
        it.extents = {std::fabs(model.at(0, 0)) * e.x + std::fabs(model.at(0, 1)) * e.y + std::fabs(model.at(0, 2)) * e.z,
                      std::fabs(model.at(1, 0)) * e.x + std::fabs(model.at(1, 1)) * e.y + std::fabs(model.at(1, 2)) * e.z,
                      std::fabs(model.at(2, 0)) * e.x + std::fabs(model.at(2, 1)) * e.y + std::fabs(model.at(2, 2)) * e.z};
        std::copy(model.m, model.m + 16, it.data);
        const float extra[8] = {color.r, color.g, color.b, color.a, emission.r, emission.g, emission.b, 0};
        std::copy(extra, extra + 8, it.data + 16);
        f.items.push_back(it);
    }

    std::vector<host::Text3D*> texts;
    for (host::Text3D* t : world.findAll<host::Text3D>())
        if (t->isActiveAndEnabled()) texts.push_back(t);
    texts_.clear();
    if (!painter_.paintTexts(texts, texts_)) {
        atlas_.clear();
        texts_.clear();
        painter_.paintTexts(texts, texts_);
    }
}

void Renderer::drawItems(const std::vector<const Item*>& items, bool transparent, const host::Camera& camera) {
    if (items.empty()) return;
    instanceData_.resize(items.size() * kInstanceFloats);
    for (std::size_t i = 0; i < items.size(); ++i)
        std::copy(items[i]->data, items[i]->data + kInstanceFloats, instanceData_.begin() + static_cast<std::ptrdiff_t>(i * kInstanceFloats));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);
    glUniform1f(scene_["u_opaque"], transparent ? 0.0f : 1.0f);
    const host::RenderTexture* into = camera.targetTexture;
    constexpr auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
    for (std::size_t first = 0; first < items.size();) {
        std::size_t end = first + 1;
        while (end < items.size() && items[end]->key() == items[first]->key()) ++end;
        const Item& it = *items[first];
        glBindBuffer(GL_ARRAY_BUFFER, it.mesh->vbo);
        constexpr auto vs = static_cast<GLsizei>(sizeof(Vertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex, px)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex, nx)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(Vertex, u)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it.mesh->ibo);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const std::size_t base = first * kInstanceFloats * sizeof(float);
        for (unsigned a = 0; a < 6; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textureFor(it.mainTex, into));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, textureFor(it.emissionMap, into));
        glActiveTexture(GL_TEXTURE0);
        // The view mirrors the engine's left-handed world into GL's right-handed one, so
        // outward faces arrive clockwise; a mirrored object turns them once more.
        glFrontFace(it.mirrored ? GL_CCW : GL_CW);
        const auto count = static_cast<GLsizei>(end - first);
        glDrawElementsInstanced(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(it.mesh->indexCount / 3) * count;
        stats_.meshes += count;
        first = end;
    }
}

void Renderer::drawFlat(const FlatMesh& mesh, const float* transform, bool depthTest) {
    if (mesh.vertices.empty()) return;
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
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& b : mesh.batches) {
        glBindTexture(GL_TEXTURE_2D, b.texture ? textureFor(b.texture, nullptr) : atlasTexture_);
        glUniform1f(flatProgram_["u_coverage"], b.texture ? 0.0f : 1.0f);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(b.count / 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::drawCamera(const host::Camera& camera, host::RenderTexture* target) {
    host::RenderTexture* rt = target ? target : camera.targetTexture;
    int w = outWidth_, h = outHeight_;
    if (rt) {
        RenderTarget* t = targetFor(*rt);
        if (!t) return;
        glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer());
        w = t->width();
        h = t->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    }
    ++stats_.cameras;
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    const Frame& f = *frame_;
    const Mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();

    bool drawSky = false;
    switch (camera.clearFlags) {
        case host::CameraClear::Skybox:
            if (f.sky) {
                drawSky = true;
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            }
            [[fallthrough]];
        case host::CameraClear::SolidColor: {
            const Color c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case host::CameraClear::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case host::CameraClear::Nothing:
            break;
    }
    if (drawSky) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky_.id);
        const Mat4 inv = host::inverse(viewProj);
        glUniformMatrix4fv(sky_["u_invViewProj"], 1, GL_FALSE, inv.m);
        const Color top = f.sky->getColor("_SkyTint"), ground = f.sky->getColor("_GroundColor");
        glUniform4f(sky_["u_skyTint"], top.r, top.g, top.b, top.a);
        glUniform4f(sky_["u_groundColor"], ground.r, ground.g, ground.b, ground.a);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++stats_.drawCalls;
        ++stats_.triangles;
    }

    Plane planes[6];
    frustumPlanes(viewProj, planes);
    std::vector<const Item*> opaque, transparent;
    for (const Item& it : f.items) {
        if (!camera.draws(*it.renderer) || outsideFrustum(planes, it.centre, it.extents)) continue;
        (it.transparent ? transparent : opaque).push_back(&it);
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) { return a->key() < b->key(); });
    const Vec3 eye = camera.cameraToWorldMatrix().transformPoint({});
    std::stable_sort(transparent.begin(), transparent.end(), [&](const Item* a, const Item* b) {
        return host::lengthSquared(a->centre - eye) > host::lengthSquared(b->centre - eye);
    });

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
    glUniform1i(scene_["u_fogMode"], f.fogMode);
    glUniform3f(scene_["u_fogParams"], f.fogDensity, f.fogStart, f.fogEnd);
    glUniform3f(scene_["u_fogColor"], f.fogColor.r, f.fogColor.g, f.fogColor.b);
    glBindVertexArray(meshVao_);
    drawItems(opaque, false, camera);
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawItems(transparent, true, camera);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    drawFlat(texts_, viewProj.m, true);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    if (rt && readBackRenderTextures) {
        if (RenderTarget* t = targetFor(*rt)) rt->pixels = t->read();
    }
}

void Renderer::renderCamera(host::Camera& camera, host::RenderTexture* target) {
    collect(camera.world());
    drawCamera(camera, target);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
}

void Renderer::drawUi(host::World& world) {
    const host::UiSystem* ui = world.system<host::UiSystem>();
    if (!ui && !showOverlay) return;
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    glViewport(0, 0, outWidth_, outHeight_);
    Mat4 pixels;
    pixels.at(0, 0) = 2.0f / static_cast<float>(outWidth_);
    pixels.at(1, 1) = 2.0f / static_cast<float>(outHeight_);
    pixels.at(0, 3) = -1;
    pixels.at(1, 3) = -1;
    const auto w = static_cast<float>(outWidth_), h = static_cast<float>(outHeight_);
    if (ui) {
        const host::Assets* assets = engine_ ? &engine_->assets : nullptr;
        const float time = static_cast<float>(world.time().realtime());
        flat_.clear();
        if (!painter_.paintUi(*ui, assets, w, h, time, flat_)) {
            atlas_.clear();
            flat_.clear();
            painter_.paintUi(*ui, assets, w, h, time, flat_);
        }
        drawFlat(flat_, pixels.m, false);
    }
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

void Renderer::render(host::World& world) {
    stats_ = {};
    collect(world);
    std::vector<host::Camera*> onScreen;
    for (host::Camera* c : host::Camera::allCameras(world)) {
        if (c->targetTexture)
            drawCamera(*c, nullptr);
        else
            onScreen.push_back(c);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    glViewport(0, 0, outWidth_, outHeight_);
    if (onScreen.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (host::Camera* c : onScreen) drawCamera(*c, nullptr);
    drawUi(world);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    // Hand the frame to the driver now: drawn off screen there is no buffer swap to do it,
    // and every buffer re-filled this frame would stay queued (and held) until one.
    glFlush();
    last_ = stats_;
}

}  // namespace platform
