/*
 * Turns a node tree into JSON text, or into lists of touchable and visible rectangles, visiting
 * each parent before its children. The JSON walk appends to one string shared by the whole
 * recursion, so a node's text has to be complete, closing brackets included, before its next
 * sibling starts. Both walks take their rectangles from worldBox, which lets a button from one be
 * matched with its node in the other. The nodes are only read. Writing finished text to disk is
 * independent of the walks.
 */
#include "hosts/driver/SceneDump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "engine/core/Node.h"
#include "engine/nodes/Ink.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#if __has_include("engine/nodes/ProgressBar.h")
#include "engine/nodes/ProgressBar.h"
// Defined only where the header exists, so the percent part of dumpNode drops out of a build
// without progress bars.
#define BL_HAVE_PROGRESS_BAR 1
#endif
#include "engine/trace/Trace.h"

namespace driver {
namespace {

using engine::json::appendNumber;
using engine::json::appendString;

void appendPair(std::string& out, engine::Vec2 v) {
    out += '[';
    appendNumber(out, v.x);
    out += ',';
    appendNumber(out, v.y);
    out += ']';
}

void appendRect(std::string& out, const engine::Rect& r) {
    out += '[';
    appendNumber(out, r.origin.x);
    out += ',';
    appendNumber(out, r.origin.y);
    out += ',';
    appendNumber(out, r.size.width);
    out += ',';
    appendNumber(out, r.size.height);
    out += ']';
}

// The depth sets only the indent, two blanks a level: a node at depth 2 starts after four. Commas
// and line breaks after the closing brace are left to the caller, who knows whether a sibling
// follows.
void dumpNode(std::string& out, const engine::Node& n, int depth) {
    std::string indent(std::size_t(depth) * 2, ' ');
    out += indent;
    out += "{\"type\":";
    appendString(out, n.typeName());
    out += ",\"tag\":" + std::to_string(n.getTag());
    out += ",\"z\":" + std::to_string(n.getZOrder());
    out += ",\"pos\":";
    appendPair(out, n.getPosition());
    // The anchor point's place in the window, as touches see it.
    engine::Vec2 world = n.getParent() ? n.getParent()->convertToWorldSpace(n.getPosition()) : n.getPosition();
    out += ",\"world\":";
    appendPair(out, world);
    out += ",\"anchor\":";
    appendPair(out, n.getAnchorPoint());
    out += ",\"size\":";
    appendPair(out, {n.getContentSize().width, n.getContentSize().height});
    out += ",\"scale\":";
    appendPair(out, {n.getScaleX(), n.getScaleY()});
    out += ",\"rot\":";
    appendNumber(out, n.getRotation());
    out += ",\"visible\":";
    out += n.isVisible() ? "true" : "false";
    out += ",\"opacity\":" + std::to_string(n.getOpacity());
    std::string image = n.imageName();
    // Keys such as image, text and percent are left out where they do not apply, so a reader must
    // treat them as optional.
    if (!image.empty()) {
        out += ",\"image\":";
        appendString(out, image);
    }
    if (auto* label = dynamic_cast<const engine::Label*>(&n)) {
        out += ",\"text\":";
        appendString(out, label->getString());
    }
#ifdef BL_HAVE_PROGRESS_BAR
    if (auto* bar = dynamic_cast<const engine::ProgressBar*>(&n)) {
        out += ",\"percent\":";
        appendNumber(out, bar->getPercentage());
    }
#endif
    out += ",\"bbox\":";
    appendRect(out, worldBox(n));
    // Labels and pictures: where their pixels are, inside the box.
    if (dynamic_cast<const engine::Label*>(&n) || dynamic_cast<const engine::Sprite*>(&n)) {
        out += ",\"ink\":";
        appendRect(out, inkWorldBox(n));
    }
    out += ",\"actions\":" + std::to_string(n.getNumberOfRunningActions());
    out += ",\"children\":[";
    const auto& children = n.getChildren();
    if (!children.empty()) {
        out += '\n';
        for (std::size_t i = 0; i < children.size(); ++i) {
            dumpNode(out, *children[i], depth + 1);
            // JSON allows no comma after the last element: of three children, 0 and 1 get one and
            // 2 gets just the line break.
            out += i + 1 < children.size() ? ",\n" : "\n";
        }
        out += indent;
    }
    out += "]}";
}

// Items of a disabled menu take no touches: they count as pictures.
void collectBoxes(const engine::Node& n, bool menuEnabled, SceneBoxes& out) {
    // Drops the whole subtree, so a visible child of a hidden parent is in neither list. The JSON
    // dump still writes such nodes.
    if (!n.isVisible()) return;
    engine::Rect box = worldBox(n);
    auto* item = dynamic_cast<const engine::MenuItem*>(&n);
    // An enabled item is a button even when its box is empty; a disabled one falls through to the
    // size test below.
    if (item && item->isEnabled() && menuEnabled) out.buttons.push_back(box);
    else if (box.size.width > 0 && box.size.height > 0) out.shown.push_back(box);
    // Set after this node is classed and only in this call's copy, so it governs the children and
    // not the siblings.
    if (auto* menu = dynamic_cast<const engine::Menu*>(&n)) menuEnabled = menu->isEnabled();
    for (const engine::Node* child : n.getChildren()) collectBoxes(*child, menuEnabled, out);
}

}  // namespace

engine::Rect worldBox(const engine::Node& n) {
    return n.nodeToWorldTransform().applyToRect({0, 0, n.getContentSize().width, n.getContentSize().height});
}

engine::Rect inkWorldBox(const engine::Node& n) { return n.nodeToWorldTransform().applyToRect(engine::inkBox(n)); }

// The walk starts as if inside an enabled menu, so an item with no menu above it is judged by its
// own state alone.
SceneBoxes sceneBoxes(const engine::Node& root) {
    SceneBoxes out;
    collectBoxes(root, true, out);
    return out;
}

std::string dumpScene(const engine::Node& root) {
    std::string out;
    dumpNode(out, root, 0);
    out += '\n';
    return out;
}

bool writeFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    std::string tmp = path + ".partial";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The call stands left of && so that it runs even after a failure; in the same way the file is
    // closed in every case.
    ok = (std::fflush(f) == 0) && ok;
    // Must follow fflush, since fsync does not see bytes still in the stdio buffer, and come
    // before the rename, so that the new name never points at data not yet handed to the disk.
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace driver
