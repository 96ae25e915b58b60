#include "engine/platform/HostSetup.h"

#include <unistd.h>

#include "engine/render/FontLibrary.h"
#include "engine/render/SdlTextRenderer.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefaults.h"

namespace engine::host {

void useAssetRoot(const std::string& dir) { FileUtils::instance().setSearchPaths({dir}); }

bool useConfigDirectory(const std::string& dir) {
    FileUtils::createDirectories(dir);
    if (access(dir.c_str(), W_OK) != 0) return false;
    FileUtils::instance().setWritablePath(dir);
    UserDefaults::getInstance().setDirectory(dir);
    return true;
}

void installTextRenderer() {
    // Fonts are found through the search paths, so the asset root may be set before or after.
    static auto* fonts = new FontLibrary();
    static auto* text = new SdlTextRenderer(*fonts);
    TextRenderer::install(text);
}

}  // namespace engine::host
