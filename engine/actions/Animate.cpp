/*
 * Plays a run of images on a sprite by turning elapsed seconds into a frame index. Both factories
 * end in createWithTextures, which fixes the duration; startWithTarget then binds the sprite,
 * updateTime picks the frame and stop lets go of the sprite. Clones and reversed copies reuse the
 * same textures.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Sprite.h"
#include "engine/storage/TextureCache.h"

namespace engine {

Animate* Animate::create(const std::vector<std::string>& files, float delay, unsigned loops,
                         bool restoreOriginalFrame) {
    std::vector<Texture*> frames;
    frames.reserve(files.size());
    // Frames wait to be decoded until they first show: many animations run late in a level, or
    // never, and the level's first frame should not pay for them.
    for (const std::string& f : files)
        frames.push_back(TextureCache::instance().addImage(f, TextureCache::Decode::WhenDrawn));
    return createWithTextures(frames, delay, loops, restoreOriginalFrame);
}

Animate* Animate::createWithTextures(const std::vector<Texture*>& frames, float delay, unsigned loops,
                                     bool restoreOriginalFrame) {
    // One null texture rejects the whole animation, so updateTime can use the entries unchecked
    // and never takes a remainder by zero.
    if (frames.empty() || std::find(frames.begin(), frames.end(), nullptr) != frames.end()) return nullptr;
    auto* a = new Animate();
    for (Texture* t : frames) a->frames_.emplace_back(t);
    a->delay_ = std::max(0.0f, delay);
    a->loops_ = loops;
    a->restore_ = restoreOriginalFrame;
    a->duration_ = double(a->delay_) * double(frames.size()) * double(loops);
    a->autorelease();
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    original_ = sprite_ ? sprite_->getTexture() : nullptr;
    // No frame has this index, so the first tick sets a texture even for frame 0.
    shown_ = SIZE_MAX;
}

void Animate::updateTime(double time) {
    if (!sprite_ || loops_ == 0) return;
    const std::size_t n = frames_.size();
    const std::size_t total = n * loops_;
    // The last frame is the answer for a zero delay as well as for a finished run. Otherwise, with
    // 3 frames, delay 0.5 and 2 loops, time 1.7 gives floor(3.4) = 3, and 3 % 3 shows frame 0 of
    // the second loop.
    std::size_t k = total - 1;
    if (delay_ > 0 && !timeReached(time, duration_)) {
        // Frame k starts at k x delay; the tolerance puts a boundary frame on its own tick.
        double units = std::floor((std::max(0.0, time) + kTimeTolerance) / delay_);
        k = std::min(total - 1, std::size_t(units));
    }
    std::size_t index = k % n;
    if (index != shown_) {
        shown_ = index;
        sprite_->setTexture(frames_[index].get());
    }
}

void Animate::update(float t) { updateTime(t >= 1.0f ? duration_ : double(t) * duration_); }

void Animate::stop() {
    if (restore_ && sprite_ && original_) sprite_->setTexture(original_.get());
    // With both dropped, a second stop cannot put the old image back over a later one.
    sprite_ = nullptr;
    original_.reset();
    ActionInterval::stop();
}

Animate* Animate::clone() const {
    std::vector<Texture*> frames;
    for (auto& f : frames_) frames.push_back(f.get());
    return createWithTextures(frames, delay_, loops_, restore_);
}

Animate* Animate::reverse() const {
    std::vector<Texture*> frames;
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) frames.push_back(it->get());
    return createWithTextures(frames, delay_, loops_, restore_);
}

}  // namespace engine
