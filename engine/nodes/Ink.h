#pragma once
// Where a node puts ink: the part of its box that its pixels actually cover. Pictures and texts
// carry transparent margins (line spacing, room for accents, artwork padding), so a layout that
// must keep one thing inside another compares ink, not boxes.
#include "engine/core/Types.h"

namespace engine {

class Node;
class Texture;

// The pixels of `texture` with any opacity, in its own points with the origin bottom-left (as a
// sprite or label lays the texture out); empty when all of it is transparent.
Rect inkOf(const Texture& texture);

// A label's or sprite's ink in the node's own space; any other node: its content box.
Rect inkBox(const Node& node);

}  // namespace engine
