#pragma once
// Level 2, popping balloons with a laser: the child sets five glasses of water on the bench, puts
// a balloon on each, places a laser and a magnifying lens and switches the laser on; the lens
// focuses the beam and the balloons pop one by one, right to left, a second apart; the child
// switches the laser off and the conclusion follows.
//
// There is no tool panel: the objects stand on the bench's tool stands and a touch on one picks
// it. Three stages (glasses, balloons, laser and lens) go slot by slot, left to right; only the
// next slot's object can be picked. A glass or balloon is placed when the invisible drop probe
// that follows the finger covers the slot's target.
#include <array>
#include <string>

#include "Classes/lab/ExperimentLayer.h"

namespace engine {
class ProgressBar;
}

class phase10_PoppingBalloons : public ExperimentLayer {
public:
    static constexpr int kSlots = 5;
    // What the finger carries: nothing, the glass or balloon of slot 1-5, the laser, the lens.
    static constexpr int kNothing = 0, kLaser = 11, kLens = 12;
    enum Stage { kGlasses = 0, kBalloons = 1, kLaserAndLens = 2 };
    enum LaserState { kNotReady = 0, kReady = 1, kPopping = 2, kAllPopped = 3, kSwitchedOff = 4 };

    static engine::Scene* scene();
    static phase10_PoppingBalloons* create();
    std::string typeName() const override { return "phase10_PoppingBalloons"; }

    // One balloon pops where the light spot is; the spot and its flare move on to the next.
    void blasting();
    // The conclusion over the experiment.
    void ViewDone();

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;

    // --- for tests and tools ---
    int carried() const { return carried_; }
    int stage() const { return stage_; }
    int nextSlot() const { return nextSlot_; }
    bool isPlaced(int stage, int slot) const { return placed_[std::size_t(stage)][std::size_t(slot)]; }
    int laserState() const { return laserState_; }
    int balloonsLeft() const { return balloonsLeft_; }
    engine::Sprite* beltGlass(int slot) const { return beltGlasses_[std::size_t(slot)]; }
    engine::Sprite* beltBalloon(int slot) const { return beltBalloons_[std::size_t(slot)]; }
    engine::Sprite* glassUnit(int slot) const { return glassUnits_[std::size_t(slot)]; }
    engine::Sprite* glassFront(int slot) const { return glassFronts_[std::size_t(slot)]; }
    engine::Sprite* balloonOnGlass(int slot) const { return balloonsOnGlass_[std::size_t(slot)]; }
    engine::Sprite* carriedBalloon(int slot) const { return carriedBalloons_[std::size_t(slot)]; }
    engine::Sprite* dropProbe() const { return dropProbe_; }
    engine::Sprite* laserOnBelt() const { return laserOnBelt_; }
    engine::Sprite* laser() const { return laser_; }
    engine::Sprite* lensOnBelt() const { return lensOnBelt_; }
    engine::Sprite* lens() const { return lens_; }
    engine::Sprite* beamBeforeLens() const { return beamBefore_; }
    engine::ProgressBar* beamAfterLens() const { return beamAfter_; }
    engine::Sprite* lensGlint() const { return lensGlint_; }
    engine::Sprite* lightSpot() const { return lightSpot_; }
    engine::Sprite* balloonFlare() const { return balloonFlare_; }
    engine::Sprite* lensFlare() const { return lensFlare_; }

protected:
    friend struct engine::CreateAccess;
    phase10_PoppingBalloons() = default;

    void buildExperiment() override;
    void startExperiment() override;
    // The stands rise with the glasses, from this experiment's own building.
    bool hasToolPanel() const override { return false; }
    // Nothing here is a tool of the skeleton's kind: the touch handlers below pick and drop.
    void toolDropped(Tool&) override {}

private:
    // Picking: only the next slot's object of this stage, or in the last stage the laser, then
    // the lens.
    void pickUp(int finger);
    void carry(engine::Sprite* sprite, engine::Node* standObject);
    // Dragging: each carried thing follows the finger by its own offset and is tested on every move.
    void dragSlotObject(int slot);
    void dragLaser();
    void dragLens();
    void slotPlaced(int slot);
    void glassesDone();
    void balloonsDone();
    void laserPlaced();
    void lensPlaced();
    // A release short of the target: the object goes back on its stand and its hint starts again.
    void putBack();
    // Nothing carried any more: the gear comes back.
    void letGo();
    void settle(engine::Sprite* sprite, engine::Vec2 rest, engine::Sprite* onStand);
    void switchOn();
    void switchOff();

    // The stage's object of `slot` on its stand, and the sprite that follows the finger.
    engine::Sprite* slotObject(int slot) const;
    engine::Sprite* slotCarried(int slot) const;
    void hintFromSlot(int slot);
    void hintToLaserSpot();
    void hintToLensSpot();
    void blinkBelowLaser();
    // The touch of the carrying finger in this set becomes the touch point; false if it is not there.
    bool followCarrier(const std::vector<engine::Touch*>& touches);
    // Puts `node` at the touch point plus a design offset.
    void atTouch(engine::Node* node, engine::Vec2 offset);
    bool boxContains(const engine::Node* node, engine::Vec2 designPoint) const;

    int carried_ = kNothing;
    int finger_ = -1;  // the touch that carries it: only that finger drags, drops or lets go
    int stage_ = kGlasses;
    int nextSlot_ = 0;
    std::array<std::array<bool, kSlots>, 2> placed_{};
    int laserState_ = kNotReady;
    int balloonsLeft_ = kSlots - 1;

    std::array<engine::Sprite*, kSlots> beltGlasses_{};
    std::array<engine::Sprite*, kSlots> beltBalloons_{};
    std::array<engine::Sprite*, kSlots> glassUnits_{};
    std::array<engine::Sprite*, kSlots> glassFronts_{};
    std::array<engine::Sprite*, kSlots> balloonsOnGlass_{};
    std::array<engine::Sprite*, kSlots> carriedBalloons_{};
    engine::Sprite* dropProbe_ = nullptr;
    engine::Sprite* laserOnBelt_ = nullptr;
    engine::Sprite* laser_ = nullptr;
    engine::Sprite* lensOnBelt_ = nullptr;
    engine::Sprite* lens_ = nullptr;
    engine::Sprite* beamBefore_ = nullptr;
    engine::ProgressBar* beamAfter_ = nullptr;
    engine::Sprite* lensGlint_ = nullptr;
    engine::Sprite* lightSpot_ = nullptr;
    engine::Sprite* balloonFlare_ = nullptr;
    engine::Sprite* lensFlare_ = nullptr;
};
