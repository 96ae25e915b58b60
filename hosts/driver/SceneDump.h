#pragma once
// The running scene as a JSON tree, for the driver's --dump and `dump` command.
#include <string>

namespace engine {
class Node;
}

namespace driver {

// One JSON document (with a trailing newline) describing `root` and everything below it.
std::string dumpScene(const engine::Node& root);

// Writes `text` to `path` through a temporary file and a rename, so a reader never sees half a
// file. False with `error` set when the file cannot be written.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string* error);

}  // namespace driver
