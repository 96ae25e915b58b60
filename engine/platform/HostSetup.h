#pragma once
// What every host sets up the same way: where the assets and the settings live, and the text
// renderer that labels draw with.
#include <string>

namespace engine::host {

// The asset root every file name is looked up in.
void useAssetRoot(const std::string& dir);
// The directory for stored settings (created when missing). False when it cannot be written.
bool useConfigDirectory(const std::string& dir);
// Fonts from the asset tree's fonts/ folder, shaped and rasterised for labels. Idempotent; the
// renderer lives as long as the process.
void installTextRenderer();

}  // namespace engine::host
