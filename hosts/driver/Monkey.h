#pragma once
// The driver's monkey (--monkey N): a child at the screen. It makes N random input events, each
// as the script commands that do it (so they run exactly as a script's would), with a random
// wait after each, so animations, timers and scene changes happen between them. Every choice
// comes from the seed alone, except that some touches aim at what the running scene shows (its
// buttons and pictures, as the dump sees them); the same seed therefore gives the same run.
#include <cstdint>
#include <vector>

#include "engine/core/Types.h"
#include "hosts/driver/Script.h"

namespace driver {

// What a finger could aim at, in design coordinates.
struct MonkeyView {
    std::vector<engine::Rect> buttons, shown;
};

class Monkey {
public:
    Monkey(unsigned seed, int events);

    int remaining() const { return remaining_; }
    // The next event: script commands (never screenshot or dump), the last one the wait
    // before the event after it.
    std::vector<Command> next(const MonkeyView& view);

private:
    uint64_t bits();
    double unit();  // [0, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return int(unit() * n); }
    bool chance(double p) { return unit() < p; }

    engine::Vec2 anywhere();
    engine::Vec2 inside(const engine::Rect& r);
    // A touch-down point: on a button part of the time.
    engine::Vec2 touchPoint(const MonkeyView& view);
    // Where a drag ends: on a picture part of the time (drop targets are pictures).
    engine::Vec2 dropPoint(const MonkeyView& view);
    double pause();

    void tap(std::vector<Command>& out, const MonkeyView& view);
    void drag(std::vector<Command>& out, const MonkeyView& view);
    void press(std::vector<Command>& out, const MonkeyView& view);
    void fingers(std::vector<Command>& out, const MonkeyView& view);
    void hostPause(std::vector<Command>& out);
    std::string scaleText();

    uint64_t state_;
    int remaining_;
};

}  // namespace driver
