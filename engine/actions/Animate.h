#pragma once
// Frame animation on a sprite: shows a list of images in turn, `delay` seconds each, `loops`
// times; duration = frames x delay x loops. Frame k of the run is shown from k x delay on (frame 0
// on the first tick), with the same tolerance as every other deadline, and the last frame stays
// at the end unless restoreOriginalFrame asks for the image the sprite had when it started.
// Images are resolved through the texture cache when the action is created, not per frame.
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
public:
    static Animate* create(const std::vector<std::string>& files, float delay, unsigned loops = 1,
                           bool restoreOriginalFrame = false);
    static Animate* createWithTextures(const std::vector<Texture*>& frames, float delay, unsigned loops = 1,
                                       bool restoreOriginalFrame = false);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double time) override;
    Animate* clone() const override;
    Animate* reverse() const override;

    std::size_t frameCount() const { return frames_.size(); }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }

private:
    std::vector<RefPtr<Texture>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
    Sprite* sprite_ = nullptr;
    RefPtr<Texture> original_;
    std::size_t shown_ = SIZE_MAX;  // index of the frame on screen
};

}  // namespace engine
