#pragma once
// The caption of the spoken line playing inside an experiment: its words in the child's
// language on a calm band across the top of the board, shown when the line starts and gone when
// it ends or is cut (its sound action stopped, every effect stopped, the scene left).
//
// It follows the audio front as its effect listener, so every way a line is played (a sound
// action in a sequence, an effect played at once) is captioned alike; sounds that are not spoken
// lines have no entry in "Captions.plist" and show nothing. The words and each line's length
// per language come from that table; a line played from the English file (no translation)
// shows its English words. The child switches captions off in the settings popup (stored).
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/core/Node.h"

class CaptionStrip : public engine::Node, public engine::Audio::EffectListener {
public:
    // The band, in design units: across the top, clear of the settings gear at the right.
    static constexpr float kLeft = 16, kRight = 890, kHeight = 88;
    static constexpr float kFontSize = 27;
    static constexpr const char* kTable = "Captions.plist";

    static CaptionStrip* create();
    bool init() override;
    std::string typeName() const override { return "CaptionStrip"; }
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    ~CaptionStrip() override;

    void effectStarted(const std::string& file, unsigned id, const std::string& language) override;
    void effectStopped(unsigned id) override;
    void allEffectsStopped() override;

    // The stored choice (on unless the child switched it off); switching off takes a caption
    // that is showing away at once.
    static bool captionsOn();
    static void setCaptionsOn(bool on);

    bool showing() const { return id_ != 0; }
    const std::string& text() const { return label_->getString(); }
    engine::Label* label() const { return label_; }
    engine::LayerColor* band() const { return band_; }

private:
    void hide();

    engine::LayerColor* band_ = nullptr;
    engine::Label* label_ = nullptr;
    unsigned id_ = 0;      // the effect captioned now; 0: none
    double left_ = 0;      // seconds until that line ends by itself
};
