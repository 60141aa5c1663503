#include "garage/PlateLoader.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "host/Files.h"
#include "host/Object.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/render/Texture.h"

namespace game {

namespace {
// The plate's material takes a share of the picture: it stays on the plate after this
// loader lets go and after another load of the same file takes its name in the assets.
void showOn(host::Object* target, const std::shared_ptr<host::Texture>& picture) {
    if (!target) return;
    if (auto* renderer = target->get<host::MeshRenderer>())
        if (host::Material* m = renderer->material()) m->setMainTexture(picture);
}
}  // namespace

void PlateLoader::start() {
    startSequence(load(), "PlateLoader");
}

host::Sequence PlateLoader::load() {
    host::FileService& files = world().services().files();
    const std::vector<std::string> found = files.listFiles(path);
    // A missing folder, or one without a file at that place, leaves the plates as they are.
    if (FileIndex < 0 || static_cast<std::size_t>(FileIndex) >= found.size()) co_return;
    std::shared_ptr<host::PictureLoad> picture =
        files.loadPicture(host::FileService::kScheme + found[static_cast<std::size_t>(FileIndex)]);
    while (!picture->isDone()) co_await host::wait::frame();
    // Refused files (too big, not a picture, outside the folder) were logged by the service.
    if (picture->failed()) co_return;
    showOn(target1, picture->texture());
    showOn(target2, picture->texture());
}

}  // namespace game
