#include "hosts/driver/Monkey.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "hosts/driver/DesignSpace.h"

namespace driver {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMaxTouchId = 9;

Command make(Op op, float x = 0, float y = 0, int id = 0) {
    Command c;
    c.op = op;
    c.x1 = x;
    c.y1 = y;
    c.id = id;
    return c;
}

Command wait(double seconds) {
    Command c = make(Op::Wait);
    c.seconds = seconds;
    return c;
}

Command withText(Op op, std::string text) {
    Command c = make(op);
    c.text = std::move(text);
    return c;
}

// Texts a host could send as a scale: numbers a parser must refuse or clamp among ordinary ones.
const char* const kOddScales[] = {
    "", " ", "0", "-0", "-1", "-0.5", "nan", "NaN", "-nan", "inf", "-inf", "1e400", "-1e400", "1e-400",
    "1e38", "3.5e38", "0.0000001", "abc", "1,5", "0,75", "1.5.2", "2x", "x2", "0x10", "+3", "--1", ".",
    "99999999999999999999999", "2147483648", "-2147483649", "\t1", "1 2", "\xd9\xa1\xd9\xa2", "\xc2\xbd",
};

}  // namespace

Monkey::Monkey(unsigned seed, int events)
    // Its own stream: the game's random choices use the same seed through engine::random.
    : state_(uint64_t(seed) * 0x9E3779B97F4A7C15ull ^ 0x6D6F6E6B6579ull), remaining_(std::max(0, events)) {}

uint64_t Monkey::bits() {
    // splitmix64: the same numbers on every platform and standard library.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Monkey::unit() { return double(bits() >> 11) * 0x1.0p-53; }

engine::Vec2 Monkey::anywhere() {
    // Now and then a little off the canvas, as a finger sliding off the glass.
    if (chance(0.04)) return {float(between(-80, DesignSpace::kWidth + 80)), float(between(-80, DesignSpace::kHeight + 80))};
    return {float(between(0, DesignSpace::kWidth)), float(between(0, DesignSpace::kHeight))};
}

engine::Vec2 Monkey::inside(const engine::Rect& r) {
    // The middle of the box: its edges are often transparent.
    return {float(r.minX() + r.size.width * between(0.2, 0.8)), float(r.minY() + r.size.height * between(0.2, 0.8))};
}

engine::Vec2 Monkey::touchPoint(const MonkeyView& view) {
    if (!view.buttons.empty() && chance(0.55)) return inside(view.buttons[std::size_t(below(int(view.buttons.size())))]);
    if (!view.shown.empty() && chance(0.15)) return inside(view.shown[std::size_t(below(int(view.shown.size())))]);
    return anywhere();
}

engine::Vec2 Monkey::dropPoint(const MonkeyView& view) {
    if (!view.shown.empty() && chance(0.5)) return inside(view.shown[std::size_t(below(int(view.shown.size())))]);
    return anywhere();
}

// Mostly quick, now and then long enough for a voice, a timer or a popup to run its course.
double Monkey::pause() {
    double k = unit();
    if (k < 0.60) return between(0, 0.25);
    if (k < 0.95) return between(0.25, 1.2);
    return between(2, 12);
}

std::vector<Command> Monkey::next(const MonkeyView& view) {
    std::vector<Command> out;
    if (remaining_ <= 0) return out;
    --remaining_;
    double k = unit();
    if (k < 0.30) {
        tap(out, view);
    } else if (k < 0.54) {
        drag(out, view);
    } else if (k < 0.62) {
        press(out, view);
    } else if (k < 0.74) {
        fingers(out, view);
    } else if (k < 0.81) {
        out.push_back(make(Op::Back));
    } else if (k < 0.85) {
        hostPause(out);
    } else if (k < 0.88) {
        out.push_back(make(Op::Surface));
    } else if (k < 0.95) {
        out.push_back(withText(Op::Scale, scaleText()));
    } else {
        out.push_back(withText(Op::Host, chance(0.5) ? "isAdColonyAdAvailable" : "AdColonyVideoShown"));
    }
    out.push_back(wait(pause()));
    return out;
}

void Monkey::tap(std::vector<Command>& out, const MonkeyView& view) {
    engine::Vec2 p = touchPoint(view);
    Command c = make(Op::Tap, p.x, p.y);
    out.push_back(c);
}

void Monkey::drag(std::vector<Command>& out, const MonkeyView& view) {
    engine::Vec2 a = touchPoint(view), b = dropPoint(view);
    Command c = make(Op::Drag, a.x, a.y);
    c.x2 = b.x;
    c.y2 = b.y;
    c.seconds = chance(0.1) ? 0.0 : between(0.05, 1.0);
    out.push_back(c);
}

// Finger held still, then a wobble and a lift (or a loss of the touch).
void Monkey::press(std::vector<Command>& out, const MonkeyView& view) {
    engine::Vec2 p = touchPoint(view);
    out.push_back(make(Op::Down, p.x, p.y));
    out.push_back(wait(between(0.3, 2.5)));
    for (int i = below(4); i > 0; --i) {
        p.x += float(between(-15, 15));
        p.y += float(between(-15, 15));
        out.push_back(make(Op::Move, p.x, p.y));
        out.push_back(wait(kFrame));
    }
    out.push_back(chance(0.85) ? make(Op::Up, p.x, p.y) : make(Op::Cancel));
}

// Several fingers at once, each with its own id: downs a frame or two apart, moves together,
// then each ends its own way (lifted, cancelled, pressed again, or now and then left down).
void Monkey::fingers(std::vector<Command>& out, const MonkeyView& view) {
    int count = 2 + below(4);
    std::vector<int> ids;
    while (int(ids.size()) < count) {
        int id = below(kMaxTouchId + 1);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    std::vector<engine::Vec2> at;
    for (int id : ids) {
        at.push_back(touchPoint(view));
        out.push_back(make(Op::Down, at.back().x, at.back().y, id));
        if (chance(0.6)) out.push_back(wait(kFrame * double(below(3))));
    }
    for (int round = 1 + below(6); round > 0; --round) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            at[i].x += float(between(-40, 40));
            at[i].y += float(between(-40, 40));
            out.push_back(make(Op::Move, at[i].x, at[i].y, ids[i]));
        }
        out.push_back(wait(kFrame * double(1 + below(4))));
    }
    for (std::size_t n = ids.size(); n > 0; --n) {
        std::size_t i = std::size_t(below(int(n)));
        int id = ids[i];
        engine::Vec2 p = at[i];
        ids.erase(ids.begin() + long(i));
        at.erase(at.begin() + long(i));
        double k = unit();
        if (k < 0.6) {
            out.push_back(make(Op::Up, p.x, p.y, id));
        } else if (k < 0.85) {
            out.push_back(make(Op::Cancel, 0, 0, id));
        } else if (k < 0.95) {
            // Down again without an up: the host lost the end of the first.
            out.push_back(make(Op::Down, p.x + 5, p.y + 5, id));
            out.push_back(wait(kFrame));
            out.push_back(make(Op::Up, p.x + 5, p.y + 5, id));
        }
        // else: left down; a later down of the same id replaces it.
        if (chance(0.3)) out.push_back(wait(kFrame));
    }
}

void Monkey::hostPause(std::vector<Command>& out) {
    double k = unit();
    if (k < 0.75) {
        out.push_back(make(Op::Pause));
        out.push_back(wait(between(0.05, 2)));
        out.push_back(make(Op::Resume));
    } else if (k < 0.9) {
        out.push_back(make(Op::Pause));  // resumed by a later event, if ever
    } else {
        out.push_back(make(Op::Resume));
    }
}

std::string Monkey::scaleText() {
    double k = unit();
    if (k < 0.6) return kOddScales[below(int(std::size(kOddScales)))];
    if (k < 0.7) {
        // Very long: a digit string, or a number with thousands of decimals.
        std::string digits(std::size_t(200 + below(5000)), '9');
        return chance(0.5) ? "1." + digits : digits;
    }
    char buf[64];
    if (k < 0.85) std::snprintf(buf, sizeof buf, "%d", int(between(-200, 400)));
    else std::snprintf(buf, sizeof buf, "%.*f", below(8), between(-5, 150));
    return buf;
}

}  // namespace driver
