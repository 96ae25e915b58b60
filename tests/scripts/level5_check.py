"""Level 5, the balloon that flies: the playthrough's trace holds every voice-over in order, each
step's sounds and pop bursts at the drop target of the step, the pours' sounds started and
stopped on time, one inflation stage 1.5 s after each counted stroke of the script, the rubber
band 2.0 s after the eighth stage, the two bring-downs, the completion burst 5.2 s after the
second one, the photo (the conclusion popup) 3.0 s after the completion and the level-completed
screen 11 s after the photo. A spoken line never starts while the one before is still speaking:
where a line's own time comes too early, it starts when the other ends."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

PLACED = "bottle close...with balloon popUp.ogg"
BALLOON = "balloon last pik drag.ogg"
PICK = "drag.ogg"
POP = "particle 2.ogg"
COMPLETION_BURST = "particle 3.ogg"
BUBBLES = "bubbles in bottle.ogg"
POURS = ["baking soda.ogg", "aluminum powder.ogg", "water pour in balloon.ogg"]
# How long each voice-over speaks: the sound actions' lengths, and for the lines played outright
# their recordings' lengths (soxi -D), rounded up.
VOICES = [
    ("let's learn a new amazing experiment.ogg", 2.36),
    ("take an empty bottle.ogg", 1.62),
    ("take some baking soda.ogg", 1.73),
    ("Add some baking soda.ogg", 1.69),
    ("add costic soda to it.ogg", 1.64),
    ("add some alluminium powder.ogg", 1.82),
    ("now add some water.ogg", 1.43),
    ("Place the balloons.ogg", 1.69),
    ("shake the bottle.ogg", 1.38),
    ("take a rubber band and tie to the balloon.ogg", 3.2),
    ("bring down the balloon.ogg", 3.2),
]
LINES = [v[0] for v in VOICES]
KNOWN = set(LINES) | set(POURS) | {PLACED, BALLOON, PICK, POP, COMPLETION_BURST, BUBBLES, "star rating.ogg"}
STROKE = 18          # window points leftwards between two moves
STAGE_DELAY = 1.5


def script_strokes(path):
    """Times of the script's moves that go more than STROKE points left of the move before."""
    t, last, out = 0.0, {}, []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            words = raw.split("#")[0].split()
            if not words:
                continue
            cmd, args = words[0], words[1:]
            if cmd == "wait":
                t += float(args[0])
            elif cmd == "drag":
                t += float(args[4])
            elif cmd == "tap":
                t += replay.FRAME
            elif cmd in ("down", "move", "up"):
                x, ident = float(args[0]), args[2] if len(args) > 2 else "0"
                if cmd == "move" and ident in last and last[ident] - x > STROKE:
                    out.append(t)
                last[ident] = x
    return out


def script_path():
    return sys.argv[sys.argv.index("--script") + 1]


def main():
    events = replay.run(__doc__)
    check = replay.Checker()
    sfx = [e for e in events if e["ev"] == "sfx"]
    particles = [e for e in events if e["ev"] == "particle"]

    first, effect = replay.finders(events)

    def effects(name):
        return [e["t"] for e in sfx if e["file"] == name]

    def burst_at(spot, when):
        return [p for p in particles if p["file"] == "pop.plist" and abs(p["t"] - when) <= replay.TOLERANCE
                and (round(p["x"]), round(p["y"])) == spot]

    start = first(lambda e: e["ev"] == "scene" and e["name"] == "phase5_Flying_balloon")
    if not check.expect(start is not None, "the flying balloon never ran"):
        return check.finish()
    unknown = sorted({e["file"] for e in sfx} - KNOWN)
    check.expect(not unknown, "sound effects the experiment does not have: %s" % unknown)
    order = [e["file"] for e in sfx if e["file"] in set(LINES)]
    check.expect(order == LINES, "voice-overs out of order or missing: %s" % order)

    # The voices: each at its own time, or when the line before it has been spoken.
    spoken_until = [start]

    def voice(k, own_time, what):
        name, length = VOICES[k]
        want = max(own_time, spoken_until[0]) if own_time is not None else None
        got = effect(name, start)
        late = "" if want is None or own_time >= spoken_until[0] - 1e-9 else " (after the line before)"
        if want is not None:
            check.at("%s: %s%s" % (what, name, late), got, want)
        if got is not None:
            spoken_until[0] = got + length
        return got

    print("opening")
    voice(0, start, "opening")
    voice(1, start + VOICES[0][1], "opening")

    placed = effects(PLACED)
    balloon_sounds = effects(BALLOON)
    if not check.expect(len(placed) == 2 and len(balloon_sounds) == 3,
                        "placed sounds %s (wanted 2), balloon sounds %s (wanted 3)" % (placed, balloon_sounds)):
        return check.finish()

    print("step 1, the bottle")
    bottle = placed[0]
    check.expect(len(burst_at((509, 304), bottle)) == 1, "no pop burst at (509, 304) when the bottle landed")
    voice(2, bottle, "with the bottle")
    voice(3, bottle + 0.5, "bottle's close")

    print("steps 2-4, the powders")
    pours = effects(POURS[0]) + effects(POURS[1])
    check.expect(len(effects(POURS[0])) == 2 and len(effects(POURS[1])) == 1, "pour sounds %s" % pours)
    steps = [((598, 510), 0, 1.0, "add costic soda to it.ogg", (506, 350)),
             ((609, 520), 0, 0.8, "add some alluminium powder.ogg", (506, 350)),
             ((618, 504), 1, 0.6, "now add some water.ogg", (508, 337))]
    drops = []
    for n, (spot, pour, pouring, line, done_spot) in enumerate(steps):
        pops = [p["t"] for p in particles if p["file"] == "pop.plist" and (round(p["x"]), round(p["y"])) == spot]
        if not check.expect(len(pops) == 1, "step %d: pop bursts at %s: %s" % (n + 2, spot, pops)):
            continue
        dropped = pops[0]
        drops.append(dropped)
        sound = effect(POURS[pour], dropped)
        check.at("step %d: %s (0.9 s after the drop)" % (n + 2, POURS[pour]), sound, dropped + 0.9)
        done = dropped + 0.9 + pouring + 0.1
        stop = [e["t"] for e in events if e["ev"] == "sfx_stop" and e["t"] > dropped
                and any(s["id"] == e["id"] and s["file"] == POURS[pour] for s in sfx)]
        check.at("step %d: the pour sound stopped" % (n + 2), stop[0] if stop else None, done)
        check.expect(len(burst_at(done_spot, done)) == 1, "step %d: no pop burst at %s as the pour ended" % (n + 2, done_spot))
        voice(4 + n, done, "step %d done" % (n + 2))

    print("step 5, the water")
    water = effect(POURS[2], start)
    if check.expect(water is not None, "the water never poured"):
        poured = water - 0.4
        done = poured + 2.3
        check.at("water: Place the balloons.ogg (2.3 s after the drop)", effect("Place the balloons.ogg", start), done)
        spoken_until[0] = max(spoken_until[0], done + VOICES[7][1])
        check.expect(len(burst_at((509, 353), done + 0.1)) == 1, "no pop burst at (509, 353) 0.1 s after the water")

    print("step 6, the balloon on the bottle")
    fitted = placed[1]
    check.expect(len(burst_at((508, 471), fitted)) == 1, "no pop burst at (508, 471) when the balloon was fitted")
    voice(8, fitted + 0.2, "balloon fitted")

    print("the shake")
    strokes = script_strokes(script_path())
    stages, pending = [], None
    for s in strokes:
        if pending is not None and s < pending - 1e-9:
            continue
        pending = s + STAGE_DELAY
        stages.append(pending)
    bubbles = effects(BUBBLES)
    check.expect(len(stages) >= 8 and len(bubbles) == 7,
                 "%d counted strokes (wanted 8 or more), %d bubbling sounds (wanted 7)" % (len(stages), len(bubbles)))
    for k, (got, want) in enumerate(zip(bubbles, stages)):
        check.at("stage %d" % (k + 1), got, want)
    if len(stages) >= 8:
        voice(9, stages[7] + 2.0, "eighth stage + 2 pulses")

    print("step 7, the rubber band")
    tied = balloon_sounds[0]
    check.expect(len(burst_at((508, 471), tied)) == 1, "no pop burst at (508, 471) when the band was tied")
    voice(10, tied + 1.0, "band tied")

    print("the flight")
    first_down, second_down = balloon_sounds[1], balloon_sounds[2]
    check.expect(second_down >= first_down + 5.0 - replay.TOLERANCE,
                 "second bring-down %.3f s before the first rise (5 s) had ended" % (second_down - first_down))
    print("  brought down at %.3f s and %.3f s" % (first_down, second_down))
    complete = second_down + 5.0
    check.at("completion burst (0.2 s after Game_Complete)", effect(COMPLETION_BURST, start), complete + 0.2)
    burst = [p for p in particles if p["file"] == "Complete_Particle.plist"]
    check.expect(len(burst) == 1 and (burst[0]["x"], burst[0]["y"]) == (512, 768),
                 "completion burst: %s" % [(p["x"], p["y"]) for p in burst])
    photo = first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen" and e["arg"] == "Nimbrel_ConclusionPopup")
    check.at("Take_Photo: conclusion popup (3.0 s after Game_Complete)", photo, complete + 3.0)
    completed = first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen"
                      and e["arg"] == "Nimbrel_LevelCompletedScreen")
    if photo is not None:
        check.at("level-completed screen (11 s after the photo)", completed, photo + 11.0)
    picks_late = [e["t"] for e in sfx if e["file"] == PICK and e["t"] > tied]
    check.expect(not picks_late, "a tool picked after the rubber band: %s" % picks_late)

    if completed is not None:
        frames = round((completed - start) / replay.FRAME)
        stars = sum(1 for spot in replay.STAR_PLACES
                    if any(p["t"] > completed and replay.near(p, spot, 0.1) for p in particles))
        print("play time %.3f s, ViewTime %.3f, stars %d" % (completed - start, frames * 0.005, stars))
    check.finish()


if __name__ == "__main__":
    main()
