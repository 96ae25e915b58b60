/*
 * Ties one sound effect to the running time of an interval action: starting the action plays the
 * effect unlooped and keeps the id the audio engine returns, and stopping it hands that id back.
 * Copies carry the file name and duration but not the id.
 */
#include "Classes/helpers/CCSoundAction.h"

#include "engine/audio/Audio.h"

CCSoundAction* CCSoundAction::create(const std::string& fileName, float duration) {
    auto* action = new CCSoundAction();
    if (!action->initWithFileName(fileName, duration)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCSoundAction::initWithFileName(const std::string& fileName, float duration) {
    if (!initWithDuration(duration)) return false;
    fileName_ = fileName;
    return true;
}

void CCSoundAction::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    id_ = engine::Audio::instance().playEffect(fileName_, false);
}

void CCSoundAction::stop() {
    ActionInterval::stop();
    // Called once per start, also when stopped early: a clip longer than the action is cut here.
    engine::Audio::instance().stopEffect(id_);
}

// Sound has no backwards form here, so the reverse is a fresh action equal to a clone.
CCSoundAction* CCSoundAction::reverse() const { return create(fileName_, getDuration()); }
CCSoundAction* CCSoundAction::clone() const { return create(fileName_, getDuration()); }
