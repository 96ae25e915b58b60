#pragma once
// The running scene as a JSON tree, for the driver's --dump and `dump` command.
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace engine {
class Node;
}

namespace driver {

// One JSON document (with a trailing newline) describing `root` and everything below it.
std::string dumpScene(const engine::Node& root);

// The bounding box the dump gives a node: window points, origin bottom-left.
engine::Rect worldBox(const engine::Node& node);
// The dump's `ink` of a label or picture: the part of that box its pixels cover.
engine::Rect inkWorldBox(const engine::Node& node);

// What a finger could aim at in the running scene, from the same walk and boxes as the dump:
// `buttons` are the menu items that are shown (with every ancestor) and enabled, `shown` every
// other shown node with a non-empty box (pictures, drop targets, labels).
struct SceneBoxes {
    std::vector<engine::Rect> buttons, shown;
};
SceneBoxes sceneBoxes(const engine::Node& root);

// Writes `text` to `path` through a temporary file and a rename, so a reader never sees half a
// file. False with `error` set when the file cannot be written.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string* error);

}  // namespace driver
