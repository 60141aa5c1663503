#pragma once
// Draws the world with OpenGL ES 3.0 (WebGL2 runs the same calls): the cameras in depth
// order, those drawing into render textures first; for each the sky gradient, the lit meshes
// in instanced batches (one draw a mesh shape and texture pair, whatever the object count),
// the transparent meshes back to front and the 3D texts; then the UI and the debug overlay
// over the output. It takes the frame loop's render turn as a System.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/Color.h"
#include "host/Math.h"
#include "host/World.h"
#include "host/render/RenderSystem.h"
#include "platform/render/Font.h"
#include "platform/render/Painter.h"

namespace host {
class Assets;
class Camera;
class Engine;
struct Mesh;
class RenderTexture;
class Texture;
}  // namespace host

namespace platform {

struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
    int meshes = 0;  // mesh renderers drawn, summed over the cameras
    int cameras = 0;
    int samples = 0;  // anti-aliasing samples a pixel of the screen cameras' picture
};

// A framebuffer object with a colour texture and a depth buffer.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)makes it at that size; false when the GL cannot.
    bool resize(int width, int height, bool depth = true);
    unsigned framebuffer() const { return fbo_; }
    unsigned colorTexture() const { return color_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Its pixels, RGBA8, bottom row first.
    std::vector<std::uint8_t> read() const;

private:
    void release();
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool hasDepth_ = false;
};

class Renderer : public host::RenderSystem {
public:
    // Needs the GL ES 3.0 context it will draw with to be current, now and whenever it draws.
    explicit Renderer(std::string fontFolder = FontLibrary::defaultFolder());
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Takes the render turn of `engine`'s frames and draws its world, finding pictures in
    // its assets. The screen size the game sees follows the output from then on.
    void attach(host::Engine& engine);
    void detach();
    // The engine it was attached to has gone already: forget it without touching it.
    void forgetEngine();

    // Where frames go: a framebuffer object (0 = the window's) of that size in pixels.
    void setOutput(unsigned framebuffer, int width, int height);
    int outputWidth() const { return outWidth_; }
    int outputHeight() const { return outHeight_; }

    // The platform's measured frame time, for the overlay (seconds).
    void setFrameTime(float seconds);
    float averageFrameTime() const { return frameTime_; }
    bool showOverlay = false;
    // Also copy every render texture's pixels back after drawing into it (slow; for tools).
    bool readBackRenderTextures = false;

    // The figures of the last whole frame.
    const RenderStats& stats() const { return last_; }
    // "16.7 ms (60 fps)", "42 draw calls, 12.3k triangles", ... as the overlay shows them.
    std::vector<std::string> statsLines() const;

    void beginFrame(host::World& world) override;
    void render(host::World& world) override;

    // One camera, now, into `target` (its own target texture when null, else the output).
    void renderCamera(host::Camera& camera, host::RenderTexture* target = nullptr);
    // A camera drawn on demand while the frame is drawn (a mirror's reflection), or alone.
    void renderNow(host::Camera& camera) override;
    void forget(const host::Texture* texture) override;

    // Copies the render texture's last drawing into its pixels (RGBA8, bottom row first).
    bool readBack(host::RenderTexture& texture);
    // The output's pixels (RGBA8, bottom row first).
    std::vector<std::uint8_t> readOutput() const;
    // Pixels of an image texture changed: upload them again when next drawn.
    void invalidate(const host::Texture* texture);

private:
    struct GpuMesh {
        unsigned vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        int width = 0, height = 0;
        const void* data = nullptr;
        std::size_t bytes = 0;
        // The picture uploaded, to tell it from a new one made at the same address once it
        // is gone (a borrowed picture, owned by no shared_ptr, cannot be told).
        std::weak_ptr<const host::Texture> owner;
        bool owned = false;
    };
    struct Item;
    struct Frame;
    struct Program {
        unsigned id = 0;
        std::map<std::string, int> uniforms;
        int operator[](const char* name) const;
    };

    void collect(host::World& world);
    void drawCamera(host::Camera& camera, host::RenderTexture* target, unsigned intoFbo = 0, int intoWidth = 0,
                    int intoHeight = 0);
    void drawItems(const std::vector<const Item*>& items, bool transparent, const host::Camera* camera);
    void drawShadowMap(const host::Camera* viewer);
    void drawRain(const host::Camera& camera, const host::Mat4& viewProj);
    void drawScreenCameras(host::World& world, const std::vector<host::Camera*>& cameras);
    void drawFlat(const FlatMesh& mesh, const float* transform, bool depthTest);
    void drawUi(host::World& world);
    GpuMesh* meshFor(const host::Mesh& mesh);
    unsigned textureFor(const host::Texture* texture, const host::RenderTexture* drawingInto);
    // Lets go of the uploads of pictures that are gone.
    void dropGoneTextures();
    RenderTarget* targetFor(host::RenderTexture& texture);
    Program makeProgram(const char* vertex, const char* fragment, const std::vector<const char*>& uniforms);

    host::Engine* engine_ = nullptr;
    unsigned outFbo_ = 0;
    int outWidth_ = 0, outHeight_ = 0;
    float frameTime_ = 0;
    RenderStats stats_, last_;

    FontLibrary fonts_;
    GlyphAtlas atlas_;
    Painter painter_;
    FlatMesh flat_, texts_;
    unsigned atlasTexture_ = 0, whiteTexture_ = 0;
    unsigned meshVao_ = 0, flatVao_ = 0, skyVao_ = 0;
    unsigned instanceVbo_ = 0, flatVbo_ = 0, textVbo_ = 0, skyVbo_ = 0;
    Program scene_, sky_, flatProgram_, depth_, post_;
    // The sun's shadow map and the picture before the screen effects.
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    bool shadowsOn_ = false;
    host::Mat4 shadowMatrix_;
    RenderTarget scenePicture_;
    // The multisampled picture the screen cameras draw into while anti-aliasing is on.
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaWidth_ = 0, msaaHeight_ = 0, msaaSamples_ = 0;
    bool multisampled(int width, int height, int samples);
    unsigned rainVbo_ = 0;
    std::vector<FlatVertex> rain_;
    bool drawing_ = false;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unordered_map<const host::Mesh*, std::pair<std::string, GpuMesh*>> meshKeys_;
    std::unordered_map<const host::Texture*, GpuTexture> textures_;
    std::unordered_map<const host::RenderTexture*, std::unique_ptr<RenderTarget>> targets_;
    std::unique_ptr<Frame> frame_;
    std::vector<float> instanceData_;
};

// The screen size the game sees: the input's screen and the cameras' default aspect.
void applyScreenSize(host::World& world, int width, int height);

}  // namespace platform
