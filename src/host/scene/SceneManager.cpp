/*
 * Keeps an ordered list of scenes and swaps the world from one to another in two steps. A load
 * request finds its file and reads it at once into a detached tree, so a missing scene or a file
 * error is reported before the running scene is touched. The result waits in a single pending
 * slot, where a later successful read replaces it. beginFrame then takes it out and activates it,
 * so the swap happens there and not inside the caller's request.
 */
#include "host/scene/SceneManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "host/Log.h"

namespace host {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes of non-ASCII text can be.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// Works on the text alone, without touching the disk: "scenes/./a/../B.json" becomes
// "scenes/B.json". A relative and an absolute path to one file still differ.
std::string normalPath(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

}  // namespace

SceneManager::SceneManager(World& world, const Registry& registry, const Assets& assets,
                           std::string scenesRoot)
    : world_(world), loader_(world, registry, assets, std::move(scenesRoot)) {
    // The world is given a pointer to this object, which the destructor takes back, so the world
    // must outlive the manager.
    world_.addSystem(this);
}

SceneManager::~SceneManager() {
    world_.removeSystem(this);
}

void SceneManager::addScene(const std::string& name, const std::string& file,
                            const std::vector<std::string>& aliases) {
    // A known name keeps its index: its file is replaced and the new aliases join the old ones.
    for (auto& e : scenes_)
        if (e.name == name) {
            e.file = file;
            e.aliases.insert(e.aliases.end(), aliases.begin(), aliases.end());
            return;
        }
    scenes_.push_back({name, file, aliases});
}

void SceneManager::addAlias(const std::string& alias, const std::string& name) {
    for (auto& e : scenes_)
        if (e.name == name) e.aliases.push_back(alias);
}

std::string SceneManager::sceneNameAt(int index) const {
    return index >= 0 && index < sceneCount() ? scenes_[static_cast<std::size_t>(index)].name : std::string();
}

std::string SceneManager::sceneFileAt(int index) const {
    return index >= 0 && index < sceneCount() ? fileOf(scenes_[static_cast<std::size_t>(index)])
                                              : std::string();
}

// Exact matches win over the whole list before case is ignored. With "menu" at 0 and "Menu" at 1,
// "Menu" gives 1 while "MENU" gives 0, the first loose match.
int SceneManager::sceneIndex(const std::string& name) const {
    for (std::size_t k = 0; k < scenes_.size(); ++k)
        if (scenes_[k].name == name) return static_cast<int>(k);
    for (std::size_t k = 0; k < scenes_.size(); ++k)
        for (auto& a : scenes_[k].aliases)
            if (a == name) return static_cast<int>(k);
    for (std::size_t k = 0; k < scenes_.size(); ++k) {
        if (sameIgnoringCase(scenes_[k].name, name)) return static_cast<int>(k);
        for (auto& a : scenes_[k].aliases)
            if (sameIgnoringCase(a, name)) return static_cast<int>(k);
    }
    return -1;
}

void SceneManager::refuse(const std::string& line) {
    log(line);
    // Set before the event is raised, so a listener can already read the error.
    lastErrors_ = {line};
    loadFailed.raise(line);
}

// An empty file means the name plus ".json": "Level1" under "scenes" gives "scenes/Level1.json".
std::string SceneManager::fileOf(const Entry& e) const {
    return loader_.scenesRoot() + "/" + (e.file.empty() ? e.name + ".json" : e.file);
}

std::unique_ptr<SceneManager::Pending> SceneManager::read(const std::string& file, const std::string& name,
                                                          int index) {
    auto next = std::make_unique<Pending>();
    std::vector<std::string> errors;
    if (!loader_.loadFile(file, next->scene, errors)) {
        for (auto& e : errors) log(e);
        const std::string summary = "scene \"" + name +
                                    "\" was not loaded: " + std::to_string(errors.size()) +
                                    (errors.size() == 1 ? " error" : " errors");
        log(summary);
        // Moved only after the summary has used the count. Listeners get the summary and find the
        // single errors here.
        lastErrors_ = std::move(errors);
        loadFailed.raise(summary);
        return nullptr;
    }
    lastErrors_.clear();
    next->name = name;
    next->index = index;
    return next;
}

// A waiting async load that gets replaced will never activate, so its handle ends as failed and
// done; otherwise its holder would wait forever.
void SceneManager::queue(std::unique_ptr<Pending> next) {
    if (pending_ && pending_->async && pending_->async != next->async) {
        pending_->async->failed_ = true;
        pending_->async->done_ = true;
    }
    pending_ = std::move(next);
}

bool SceneManager::loadScene(const std::string& name) {
    const int index = sceneIndex(name);
    if (index < 0) {
        refuse("scene \"" + name + "\" is not in the scene list");
        return false;
    }
    return loadScene(index);
}

bool SceneManager::loadScene(int index) {
    if (index < 0 || index >= sceneCount()) {
        refuse("no scene at index " + std::to_string(index) + " (the list has " +
               std::to_string(sceneCount()) + ")");
        return false;
    }
    const Entry& e = scenes_[static_cast<std::size_t>(index)];
    auto next = read(fileOf(e), e.name, index);
    // A failed read leaves both the active scene and an earlier pending load as they were.
    if (!next) return false;
    queue(std::move(next));
    return true;
}

bool SceneManager::loadSceneFile(const std::string& path) {
    std::error_code ec;
    std::string file = path;
    // The path as given wins; the scenes root is tried only when nothing exists there. The
    // error_code overloads keep a file system error from throwing.
    if (!std::filesystem::exists(file, ec) && std::filesystem::exists(loader_.scenesRoot() + "/" + path, ec))
        file = loader_.scenesRoot() + "/" + path;
    // A file of the list keeps its place in the list.
    int index = -1;
    for (std::size_t k = 0; k < scenes_.size() && index < 0; ++k)
        if (normalPath(fileOf(scenes_[k])) == normalPath(file)) index = static_cast<int>(k);
    const std::string name = index >= 0 ? scenes_[static_cast<std::size_t>(index)].name
                                        : std::filesystem::path(file).stem().string();
    auto next = read(file, name, index);
    if (!next) return false;
    queue(std::move(next));
    return true;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
    auto handle = std::make_shared<SceneLoad>();
    handle->name_ = name;
    const int index = sceneIndex(name);
    std::unique_ptr<Pending> next;
    if (index < 0) {
        refuse("scene \"" + name + "\" is not in the scene list");
    } else {
        // Reading is finished before this returns; only the activation is spread over frames. The
        // handle takes the list's name even when an alias was asked for.
        const Entry& e = scenes_[static_cast<std::size_t>(index)];
        handle->name_ = e.name;
        next = read(fileOf(e), e.name, index);
    }
    if (!next) {
        handle->failed_ = true;
        handle->done_ = true;
        return handle;
    }
    next->async = handle;
    queue(std::move(next));
    return handle;
}

bool SceneManager::reloadScene() {
    // Going through the list reads the entry's present file, which addScene may have changed since
    // the last load.
    if (activeIndex_ >= 0) return loadScene(activeIndex_);
    if (!activeFile_.empty()) return loadSceneFile(activeFile_);
    refuse("there is no active scene to reload");
    return false;
}

void SceneManager::beginFrame(World&) {
    if (!pending_) return;
    if (pending_->async) {
        SceneLoad& load = *pending_->async;
        // min stops the sum at exactly 0.9f, so the next test passes in the same frame the value
        // is reached. From there progress stands still until allowSceneActivation is set.
        if (load.progress_ < 0.9f) load.progress_ = std::min(0.9f, load.progress_ + kAsyncStep);
        if (load.progress_ < 0.9f || !load.allowSceneActivation) return;
    }
    // The move empties pending_ before activation runs, so a load requested by code it calls is
    // queued for a later beginFrame.
    activate(std::move(pending_));
}

void SceneManager::activate(std::unique_ptr<Pending> next) {
    world_.clearScene();
    // The roots are taken out first because the world becomes their owner; active_ keeps the
    // templates.
    std::vector<std::unique_ptr<Object>> roots = std::move(next->scene.roots);
    next->scene.roots.clear();
    // The old scene's templates go only now that no object of it is left.
    active_ = std::move(next->scene);
    // Name, index and file are set before attaching, so code that runs during attachAll sees the
    // new scene as active.
    activeName_ = next->name;
    activeIndex_ = next->index;
    activeFile_ = active_.file;
    world_.attachAll(std::move(roots));
    if (next->async) {
        next->async->progress_ = 1.0f;
        next->async->done_ = true;
    }
    activated.raise(activeName_);
}

}  // namespace host
