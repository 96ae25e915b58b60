#pragma once
// An action that lasts a given time and plays one sound effect for it: the effect starts when
// the action starts and is cut when the action stops, whether its time is up or it is stopped
// early (its node's actions stopped, an enclosing sequence stopped, the scene replaced). Spoken
// lines are chained by putting these in a sequence.
#include <string>

#include "engine/actions/Action.h"

class CCSoundAction : public engine::ActionInterval {
public:
    // Null when it cannot be built.
    static CCSoundAction* create(const std::string& fileName, float duration);
    bool initWithFileName(const std::string& fileName, float duration);

    void startWithTarget(engine::Node* target) override;
    void stop() override;
    CCSoundAction* reverse() const override;
    CCSoundAction* clone() const override;

    const std::string& getFileName() const { return fileName_; }
    // The effect started last; 0 before the first start.
    unsigned getID() const { return id_; }

protected:
    CCSoundAction() = default;

private:
    std::string fileName_;
    unsigned id_ = 0;
};
