#pragma once
// The scene list and scene switching. A switch asked for during a frame takes effect at
// the start of the next one: the old scene's objects (except those kept across loads)
// get their destruction calls, the new scene's trees are attached (creation calls) and
// their start calls follow in that same frame. A scene that does not load leaves the
// current one as it was.
#include <memory>
#include <string>
#include <vector>

#include "host/Event.h"
#include "host/World.h"
#include "host/scene/SceneLoader.h"

namespace host {

// A scene loading in the background. Progress rises over a few frames and stops at 0.9
// while activation is held; once allowed, the scene activates at the next frame start,
// and then the load is done with progress 1.
class SceneLoad {
public:
    bool allowSceneActivation = true;

    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // The scene did not load (its errors were logged), or a later switch replaced it.
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager : public System {
public:
    static constexpr float kAsyncStep = 0.25f;  // progress a background load makes each frame

    // Adds itself to `world`'s systems (remove it, or destroy it, before the world goes).
    SceneManager(World& world, const Registry& registry, const Assets& assets, std::string scenesRoot);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The scene list, in build order. `file` is relative to the scenes root (default
    // NAME.json); aliases are other names of the same scene ("garage" for "Garage").
    void addScene(const std::string& name, const std::string& file = {},
                  const std::vector<std::string>& aliases = {});
    void addAlias(const std::string& alias, const std::string& name);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    std::string sceneNameAt(int index) const;
    // The path of a listed scene's file (below the scenes root); empty for an unknown index.
    std::string sceneFileAt(int index) const;
    // The index of a scene by name or alias (exact, else ignoring case); -1 when unknown.
    int sceneIndex(const std::string& name) const;

    // Reads the scene now and switches to it at the next frame start. Returns false (with
    // log lines) when the name is unknown or the scene does not load.
    bool loadScene(const std::string& name);
    bool loadScene(int index);
    // A scene by file (test scenes); a path that does not exist as given is also looked
    // for below the scenes root.
    bool loadSceneFile(const std::string& path);
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    // The active scene again, by its index in the list (or by its file).
    bool reloadScene();

    // The active scene's list name, or the file name of a scene loaded by file.
    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneIndex() const { return activeIndex_; }
    const std::string& activeSceneFile() const { return activeFile_; }
    // The template trees of the active scene (detached, alive while it is active).
    Object* sceneTemplate(const std::string& name) const { return active_.findTemplate(name); }
    bool switchPending() const { return pending_ != nullptr; }

    // Raised with a one-line reason whenever a load is refused or a scene does not load (the
    // current scene stays), so the game can say so on screen.
    Event<const std::string&> loadFailed;
    // Raised with the scene's name once it has become the active one: its objects are in place
    // with their creation calls made, and their start calls follow in this same frame.
    Event<const std::string&> activated;

    // Error lines of the last load that failed (empty after one that worked).
    const std::vector<std::string>& lastErrors() const { return lastErrors_; }
    SceneLoader& loader() { return loader_; }

    void beginFrame(World& world) override;

private:
    struct Entry {
        std::string name;
        std::string file;
        std::vector<std::string> aliases;
    };
    struct Pending {
        LoadedScene scene;
        std::string name;
        int index = -1;
        std::shared_ptr<SceneLoad> async;
    };

    std::unique_ptr<Pending> read(const std::string& file, const std::string& name, int index);
    void queue(std::unique_ptr<Pending> next);
    void activate(std::unique_ptr<Pending> next);
    std::string fileOf(const Entry& e) const;
    void refuse(const std::string& line);

    World& world_;
    SceneLoader loader_;
    std::vector<Entry> scenes_;
    std::unique_ptr<Pending> pending_;
    LoadedScene active_;
    std::string activeName_;
    std::string activeFile_;
    int activeIndex_ = -1;
    std::vector<std::string> lastErrors_;
};

}  // namespace host
