#include "Classes/lab/CaptionStrip.h"

#include <unordered_map>

#include "Classes/shell/DesignCanvas.h"
#include "Classes/shell/SharedState.h"
#include "Classes/shell/YevMultiLanguageString.h"
#include "engine/core/Create.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"
#include "engine/storage/UserDefaults.h"

namespace {

constexpr int kEnglishColumn = 10;
const engine::Color4B kBandColour{24, 40, 66, 170};
constexpr float kTextMargin = 24;  // between the band's ends and the text box

struct Caption {
    std::vector<std::string> text;  // per language column
    std::vector<double> seconds;
};

// The table, read once (again only when the search paths change), so that a line starting
// costs a lookup and nothing more.
const Caption* captionOf(const std::string& file) {
    static std::unordered_map<std::string, Caption> table;
    static unsigned generation = ~0u;
    auto& files = engine::FileUtils::instance();
    if (generation != files.searchPathsGeneration()) {
        generation = files.searchPathsGeneration();
        table.clear();
        engine::PlistValue root = engine::Plist::readFile(CaptionStrip::kTable);
        for (const auto& [name, entry] : root.entries()) {
            Caption c;
            for (const auto& t : entry["text"].items()) c.text.push_back(t.asString());
            for (const auto& s : entry["seconds"].items()) c.seconds.push_back(s.asReal());
            if (c.text.size() > kEnglishColumn && c.seconds.size() > kEnglishColumn) table.emplace(name, std::move(c));
        }
    }
    auto it = table.find(file);
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace

CaptionStrip* CaptionStrip::create() { return engine::createAndInit<CaptionStrip>(); }

bool CaptionStrip::init() {
    if (!Node::init()) return false;
    const float sx = DesignCanvas::sx(), sy = DesignCanvas::sy();
    band_ = engine::LayerColor::create(kBandColour, (kRight - kLeft) * sx, kHeight * sy);
    band_->setPosition(DesignCanvas::point(kLeft, 768 - kHeight));
    addChild(band_);
    // Centred in the band; two lines fit when a line is long.
    label_ = engine::Label::create("", "Cars", kFontSize * DesignCanvas::meanScale(),
                                   {(kRight - kLeft - 2 * kTextMargin) * sx, 0}, engine::TextAlignment::Center);
    label_->setPosition(DesignCanvas::point((kLeft + kRight) / 2, 768 - kHeight / 2));
    addChild(label_);
    setVisible(false);
    scheduleUpdate();
    // Listening from now: the experiment's opening lines start while it is being built, before
    // its scene runs.
    engine::Audio::instance().setEffectListener(this);
    return true;
}

void CaptionStrip::onEnter() {
    Node::onEnter();
    engine::Audio::instance().setEffectListener(this);
}

// Normally gone from the audio front by onExit; a strip destroyed without leaving a scene must
// not be told of the next line either.
CaptionStrip::~CaptionStrip() {
    auto& audio = engine::Audio::instance();
    if (audio.effectListener() == this) audio.setEffectListener(nullptr);
}

void CaptionStrip::onExit() {
    auto& audio = engine::Audio::instance();
    if (audio.effectListener() == this) audio.setEffectListener(nullptr);
    hide();
    Node::onExit();
}

void CaptionStrip::effectStarted(const std::string& file, unsigned id, const std::string& language) {
    if (!captionsOn()) return;
    const Caption* caption = captionOf(file);
    if (!caption) return;  // not a spoken line
    // The words of the file heard: English when the English file plays.
    int column = language == "en" ? kEnglishColumn : languageColumn();
    if (column < 0 || std::size_t(column) >= caption->text.size()) column = kEnglishColumn;
    label_->setString(caption->text[std::size_t(column)]);
    id_ = id;
    left_ = caption->seconds[std::size_t(column)];
    setVisible(true);
}

void CaptionStrip::effectStopped(unsigned id) {
    if (id == id_) hide();
}

void CaptionStrip::allEffectsStopped() { hide(); }

void CaptionStrip::update(float dt) {
    if (!showing()) return;
    left_ -= dt;
    // Far below a frame, so a line of exactly n frames ends on its n-th frame.
    if (left_ <= 1e-6) hide();
}

void CaptionStrip::hide() {
    id_ = 0;
    left_ = 0;
    setVisible(false);
}

bool CaptionStrip::captionsOn() { return engine::UserDefaults::getInstance().getBoolForKey(StoredKey::CaptionsOn, true); }

void CaptionStrip::setCaptionsOn(bool on) {
    auto& store = engine::UserDefaults::getInstance();
    store.setBoolForKey(StoredKey::CaptionsOn, on);
    store.flush();
    if (!on)
        if (auto* strip = dynamic_cast<CaptionStrip*>(engine::Audio::instance().effectListener())) strip->hide();
}
