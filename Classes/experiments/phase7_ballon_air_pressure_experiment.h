#pragma once
// Level 7, a balloon and a jar: air pressure lifts the jar. The child sets an empty jar on the
// bench and an inflated balloon on its mouth, pulls the balloon up (the jar stays), takes a piece
// of string in the pliers, lights it, takes the balloon off, drops the burning string into the
// jar and puts the balloon back. The cooling air draws the balloon in, and the last drag lifts
// balloon and jar together.
//
// Only the first four steps carry tools from the panel; after that the child drags the scene's
// own objects (the balloon on the jar, the string in the pliers) and finally the whole group.
// Progress is a set of one-way flags, not a step counter. Every sprite lives on the lab bench.
#include <string>

#include "Classes/lab/ExperimentLayer.h"

namespace engine {
class ParticleSystem;
class Menu;
}

class phase7_ballon_air_pressure_experiment : public ExperimentLayer {
public:
    using Self = phase7_ballon_air_pressure_experiment;

    static engine::Scene* scene();
    static phase7_ballon_air_pressure_experiment* create();
    std::string typeName() const override { return "phase7_ballon_air_pressure_experiment"; }

    // Tool buttons' tap callbacks.
    void method_jar();
    void method_ballon();
    void method_thread();
    void method_lighter();
    // Closing steps: after a drop (the next step) or a return (the same hint again).
    void method_jar_completed();
    void method_ballon_completed();
    void method_thread_completed();
    void method_lighter_completed();

    // The scripted follow-ups of the later steps.
    void method_ballon_animation();
    void method_thred_plucker();
    void method_put_ballon_left_side();
    void method_thread_in_jar_completed();
    void metohd_change_thread_image();
    void method_ballon_after_thread_in_jar();
    void method_ballon_img_change();
    void method_move_jar_with_ballon();
    void method_level_completed();

    void enable_touch();
    void disable_touch();
    // 1.0 s linear move to a design point.
    void Applyaction(engine::Vec2 point, engine::Sprite* sprite);
    void Applyaction_menu(engine::Vec2 point, engine::Menu* menu);
    // Hooks the game never filled; kept so the class answers to every name it has.
    void set_partilce_sound() {}
    void second_time_balloon_heer() {}

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;

    // The tools, in panel order.
    Tool balloon, jar, lighter, thread;

    // The progress flags beyond the tools' own (tests, tools).
    struct Progress {
        bool liftArmed = false, liftDone = false;
        bool stringLit = false;
        bool takeOffDrag = false, balloonRemoved = false;
        bool stringDrag = false, stringInJar = false;
        bool putBackDrag = false, balloonPutBack = false;
        bool jarLiftMode = false;
        bool completionPending = false;
        bool levelDone = false;
    };
    const Progress& progress() const { return p_; }

    engine::Sprite* balloonOnJar() const { return balloonOnJar_; }
    engine::Sprite* jarObject() const { return jar_; }
    engine::Sprite* stringInPliers() const { return stringInPliers_; }
    engine::Sprite* pliers() const { return pliers_; }
    engine::Sprite* stringInJar() const { return stringInJar_; }
    engine::Sprite* lighterFlame() const { return lighterFlame_; }
    engine::Sprite* stringFlame() const { return stringFlame_; }
    engine::ParticleSystem* smoke() const { return smoke_; }

protected:
    friend struct engine::CreateAccess;
    phase7_ballon_air_pressure_experiment() = default;

    void buildExperiment() override;
    void startExperiment() override;
    void toolDropped(Tool& tool) override;

private:
    // The common pick of the tap callbacks: the gear and this button hidden (no other button is
    // touched: they keep their own enabled state).
    void hideWhileCarried(Tool& tool);
    bool carrying() const;
    // The drag of the scene's own objects, once no tool is carried; one branch a move.
    void dragObject();
    void releaseObject();
    void liftTheJar();
    // The balloon or the string taken in hand again while it still flies back: its flight and
    // wobble end here, so that they cannot finish later and undo the drag.
    void grab(engine::Sprite* object);
    // Design point of a bench child.
    static engine::Vec2 designOf(const engine::Node* node);

    Progress p_;
    engine::Vec2 touchBegin_;     // where the current touch began
    engine::Vec2 previousTouch_;  // the touch's previous location, refreshed on every move

    engine::Sprite* balloonOnJar_ = nullptr;
    engine::Sprite* jar_ = nullptr;
    engine::Sprite* stringInPliers_ = nullptr;
    engine::Sprite* pliers_ = nullptr;
    engine::Sprite* stringInJar_ = nullptr;
    engine::Sprite* lighterFlame_ = nullptr;
    engine::Sprite* stringFlame_ = nullptr;
    engine::ParticleSystem* smoke_ = nullptr;
};
