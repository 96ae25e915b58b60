"""Level 6, a balloon on a bed of nails: the playthrough's trace holds every voice line of the
experiment in order, each cut at its length, each step's pick sound and pop burst at its target,
the roll's end, the lift and the snap onto the single nail with their bursts, the burst of the
balloon, the completion burst 3.0 s and the conclusion popup 4.0 s after the press, and the
level-completed screen with its stars after the conclusion."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

CLASS = "Phase6_Baloon_onNailBed"
NAIL_PICK, BALLOON_PICK = "nail board drag.ogg", "balloon drag.ogg"
POP = "particle 2.ogg"
COMPLETION_BURST = "particle 3.ogg"
BURST = "balloon splatt.ogg"
LAMP = "switch on off.ogg"
# The three drops: target, pick sound, and the line the close starts with the drop's burst.
STEPS = [
    ((348, 409), NAIL_PICK, "p6_take 1 single nail.ogg"),
    ((748, 389), NAIL_PICK, "now place a inflated balloons on the bed of nails.ogg"),
    ((448, 559), BALLOON_PICK, "p6_now roll the inflated balloons on the bed of nails.ogg"),
]
ROLL_END = "p6_you'll see that the balloon does not get burst.ogg"
LIFT = "p6_take the same balloon and place it on the single nail.ogg"
PRESS = "p6_you'll observe that it gets burst.ogg"
# Every line in the order it must come, with the length its sound action cuts it to (None: played
# as a plain effect, not cut).
LINES = [
    ("p6_let's do a new experiment.ogg", 2.0),
    ("take a bed fo nails.ogg", 1.9),
    ("p6_take 1 single nail.ogg", 1.82),
    ("now place a inflated balloons on the bed of nails.ogg", 4.0),
    ("p6_now roll the inflated balloons on the bed of nails.ogg", 3.6),
    (ROLL_END, None),
    (LIFT, 3.0),
    (PRESS, 2.37),
]
LINE_FILES = [name for name, _ in LINES]
KNOWN = set(LINE_FILES) | {NAIL_PICK, BALLOON_PICK, POP, COMPLETION_BURST, BURST, "star rating.ogg"}
OPENING = 3.9          # touches and buttons come back after the opening voices
LIFT_SPOT = (522, 636)
ON_SINGLE_NAIL = (741, 525)
BURST_SPOT = (741, 535)


def main():
    events = replay.run(__doc__)
    check = replay.Checker()
    sfx = [e for e in events if e["ev"] == "sfx"]
    pops = [e for e in events if e["ev"] == "particle" and e["file"] == "pop.plist"]
    particles = [e for e in events if e["ev"] == "particle"]

    def first(pred, after=-1.0):
        return replay.first_event(events, pred, after)

    def effect(name, after=-1.0):
        return replay.effect(events, name, after)

    def pop_at(spot, after=-1.0):
        found = [p for p in pops if p["t"] > after - 1e-9 and replay.near(p, spot)]
        return found[0]["t"] if found else None

    def screen(name, after=-1.0):
        e = first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen" and e["arg"] == "Nimbrel_" + name, after)
        return e["t"] if e else None

    scene = first(lambda e: e["ev"] == "scene" and e["name"] == CLASS)
    if not check.expect(scene is not None, "the nail-bed experiment never ran"):
        return check.finish()
    start = scene["t"]

    unknown = sorted({e["file"] for e in sfx} - KNOWN - {LAMP})
    check.expect(not unknown, "sound effects the experiment does not have: %s" % unknown)

    print("opening")
    check.at(LINES[0][0], effect(LINES[0][0]), start)
    check.at(LINES[1][0] + " (after 2.0 s)", effect(LINES[1][0]), start + 2.0)
    early = [e for e in sfx if e["file"] in (NAIL_PICK, BALLOON_PICK) and e["t"] < start + OPENING - 1e-9]
    check.expect(not early, "a tool picked during the opening voices: %s" % [(e["t"], e["file"]) for e in early])

    print("steps")
    previous = start
    drops = []
    for k, (spot, pick, line) in enumerate(STEPS):
        burst = pop_at(spot, previous)
        if not check.expect(burst is not None, "step %d: no pop burst at %s" % (k + 1, spot)):
            return check.finish()
        dropped = burst - 0.2
        picks = [e for e in sfx if e["file"] in (NAIL_PICK, BALLOON_PICK) and previous < e["t"] <= dropped + 1e-9]
        check.expect(picks and all(p["file"] == pick for p in picks),
                     "step %d: picked with %s, wanted %s" % (k + 1, [p["file"] for p in picks], pick))
        print("  step %d dropped at %.3f s after %d pick(s)" % (k + 1, dropped, len(picks)))
        check.at("step %d pop burst sound" % (k + 1), effect(POP, dropped), burst)
        # The tool eases onto the target for 0.2 s; its close then starts the step's line.
        check.at("step %d close: %s" % (k + 1, line), effect(line, dropped), dropped + 0.2)
        drops.append(dropped)
        previous = burst
    balloon_picks = [e for e in sfx if e["file"] == BALLOON_PICK]
    check.expect(len(balloon_picks) == 2, "the balloon picked %d times, wanted 2 (one let go short)" % len(balloon_picks))

    print("roll")
    rolled = effect(ROLL_END, drops[2])
    roll_line_ends = drops[2] + 0.2 + 3.6
    check.expect(rolled is not None and rolled >= roll_line_ends - 1e-9,
                 "the roll ended at %s, before touches came back at %.3f" % (rolled, roll_line_ends))
    if rolled is None:
        return check.finish()
    roll_burst = [p for p in pops if abs(p["t"] - (rolled + 0.2)) <= replay.TOLERANCE]
    check.expect(len(roll_burst) == 1 and 220 <= roll_burst[0]["x"] <= 230 and abs(roll_burst[0]["y"] - 559) < 0.01,
                 "roll end burst %s, wanted one at x 220-230, y 559" % [(p["x"], p["y"]) for p in roll_burst])
    check.at("roll end pop burst (0.2 s)", roll_burst[0]["t"] if roll_burst else None, rolled + 0.2)

    print("lift")
    lifted = effect(LIFT, rolled)
    check.expect(lifted is not None and lifted >= rolled + 2.5 - 1e-9,
                 "lifted at %s, before touches came back at %.3f" % (lifted, rolled + 2.5))
    if lifted is None:
        return check.finish()
    check.at("lift pop burst at (522, 636) (0.3 s)", pop_at(LIFT_SPOT, lifted), lifted + 0.3)

    print("carry and press")
    snapped = pop_at(ON_SINGLE_NAIL, lifted)
    check.expect(snapped is not None and snapped >= lifted + 3.0 - 1e-9,
                 "snapped onto the single nail at %s, before touches came back at %.3f" % (snapped, lifted + 3.0))
    pressed = effect(BURST, lifted)
    if not check.expect(pressed is not None, "the balloon never burst"):
        return check.finish()
    check.expect(snapped is not None and snapped < pressed, "pressed before the balloon was on the single nail")
    check.at(PRESS, effect(PRESS, lifted), pressed)
    blast = [p for p in particles if p["file"] == "Baloon_Blast.plist"]
    check.expect(len(blast) == 1 and replay.near(blast[0], BURST_SPOT),
                 "balloon blast: %s" % [(p["t"], p["x"], p["y"]) for p in blast])
    check.at("Baloon_Blast.plist", blast[0]["t"] if blast else None, pressed)

    print("completion, from the press at %.3f s" % pressed)
    check.at("completion burst sound (press + 2.0 + 1.0 s)", effect(COMPLETION_BURST, pressed), pressed + 3.0)
    complete = [p for p in particles if p["file"] == "Complete_Particle.plist"]
    check.expect(len(complete) == 1 and replay.near(complete[0], (512, 768)),
                 "completion burst: %s" % [(p["x"], p["y"]) for p in complete])
    photo = screen("ConclusionPopup", pressed)
    check.at("Take_Photo: conclusion popup (press + 4.0 s)", photo, pressed + 4.0)
    late = [e for e in sfx if e["file"] in (NAIL_PICK, BALLOON_PICK, POP, LAMP) and pressed < e["t"] < (photo or 1e9)]
    check.expect(not late, "touches answered after the press: %s" % [(e["t"], e["file"]) for e in late])
    if photo is not None:
        voice = first(lambda e: e["ev"] == "music" and e["file"] == "last sentence6.ogg", photo)
        check.at("conclusion voice (photo + 1.8 s)", voice["t"] if voice else None, photo + 1.8)
        completed = screen("LevelCompletedScreen", photo)
        check.at("level-completed screen (photo + 11 s)", completed, photo + 11.0)
        if completed is not None:
            stars = [p for p in pops if p["t"] > completed and any(replay.near(p, s) for s in replay.STAR_PLACES)]
            print("  play time %.3f s, %d star(s)" % (completed - start, len(stars)))
            check.expect(len(stars) == 3, "%d star bursts, wanted 3" % len(stars))

    print("voice lines")
    order = [e for e in sfx if e["file"] in set(LINE_FILES)]
    check.expect([e["file"] for e in order] == LINE_FILES,
                 "voice lines out of order or missing: %s" % [e["file"] for e in order])
    stops = {e["id"]: e["t"] for e in events if e["ev"] == "sfx_stop"}
    for e, (name, seconds) in zip(order, LINES):
        if seconds is not None:
            check.at("%s cut after %.2f s" % (name, seconds), stops.get(e["id"]), e["t"] + seconds)
    check.finish()


if __name__ == "__main__":
    main()
