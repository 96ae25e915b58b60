"""Level 3, baking soda and vinegar: the playthrough's trace holds every voice line and sound of
the experiment in order and on time: the bottle, the two pours with their looping sounds stopped
by id, the balloon, seven bubbling stages where the shake asks for them, the completion burst,
the conclusion popup with its voice and, 13 s after the photo, the level-completed screen.

The shake is checked against a model of the script's touches: the script's drags are replayed on
paper (a move every frame) and the stroke rule applied to them (a grab on the bottle below design
Y 520, a stroke counts when it goes more than 18 points left between two moves and no stage is
waiting; its stage comes 1.5 s later)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

PLACED = "bottle close...with balloon popUp.ogg"
PICK = "drag.ogg"
POP = "particle 2.ogg"
COMPLETION_BURST = "particle 3.ogg"
POUR = "vinegar pour in bottle.ogg"
SODA = "baking soda.ogg"
BUBBLES = "bubbles in bottle.ogg"
LINES = [
    "let's do an experiment.ogg",
    "take an empty bottle.ogg",
    "Put vinegar in it.ogg",
    "Add some baking soda.ogg",
    "Place the balloons.ogg",
    "shake the bottle.ogg",
]
KNOWN = set(LINES) | {PLACED, PICK, POP, COMPLETION_BURST, POUR, SODA, BUBBLES, "star rating.ogg"}

# The shake, by the numbers of the experiment (design points = window points on 1024 x 768).
BOTTLE_X, BOTTLE_BOTTOM, BOTTLE_TOP, BOTTLE_HALF_WIDTH = 489, 481 - 186, 481 + 186, 110
GRAB_BELOW_Y = 520
MIN_X, MAX_X = 185, 789
STROKE = 18
STAGE_DELAY = 1.5
STAGES = 8
GLIDE_BACK = 0.5
BURST_DELAY, PHOTO_DELAY = 0.2, 4.0
CONCLUSION = 12.0


def script_touches(path):
    """The touch events of a driver script as (time, phase, x, y), by DRIVER.md: each command at
    the current time, `drag` moving once a frame along its line and lifting at its end."""
    t, out = 0.0, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#")[0].split()
            if not words:
                continue
            cmd, args = words[0], [float(w) for w in words[1:]]
            if cmd == "wait":
                t += args[0]
            elif cmd in ("down", "move", "up"):
                out.append((t, cmd, args[0], args[1]))
            elif cmd == "tap":
                out.append((t, "down", args[0], args[1]))
                out.append((t + replay.FRAME, "up", args[0], args[1]))
            elif cmd == "drag":
                x1, y1, x2, y2, s = args
                n = round(s * 60)
                out.append((t, "down", x1, y1))
                for k in range(1, n + 1):
                    out.append((t + k * replay.FRAME, "move", x1 + (x2 - x1) * k / n, y1 + (y2 - y1) * k / n))
                out.append((t + s, "up", x2, y2))
                t += s
    return out


def shake_stages(touches, opened):
    """When each inflation stage runs, for the touches from the moment the shake opened."""
    x, grabbed, flag, call, stages, last = BOTTLE_X, False, False, None, [], None
    for t, phase, tx, ty in touches:
        # A stage due in the same frame as a touch runs after it (input comes first in a frame).
        while call is not None and call < t - 1e-9 and len(stages) < STAGES:
            stages.append(call)
            call, flag = None, False
            grabbed = grabbed and len(stages) < STAGES
        if t >= opened - 1e-9 and len(stages) < STAGES:
            if phase == "down":
                inside = abs(tx - x) <= BOTTLE_HALF_WIDTH and BOTTLE_BOTTOM <= ty <= BOTTLE_TOP
                if inside and ty < GRAB_BELOW_Y:
                    grabbed, flag = True, False  # the call already waiting keeps its time
            elif phase == "move" and grabbed:
                x = min(max(tx, MIN_X), MAX_X)
                if last[0] - tx > STROKE and not flag:
                    flag = True
                    if call is None:
                        call = t + STAGE_DELAY
            elif phase == "up":
                grabbed = False
        last = (tx, ty)
    if call is not None and len(stages) < STAGES:
        stages.append(call)
    return stages


def main():
    events = replay.run(__doc__)
    script = sys.argv[sys.argv.index("--script") + 1]
    check = replay.Checker()
    sfx = [e for e in events if e["ev"] == "sfx"]
    stops = [e for e in events if e["ev"] == "sfx_stop"]
    particles = [e for e in events if e["ev"] == "particle"]

    def first(pred, after=-1.0):
        return replay.first_event(events, pred, after)

    def time_of(e):
        return e["t"] if e else None

    def effect(name, after=-1.0):
        return time_of(first(lambda e: e["ev"] == "sfx" and e["file"] == name, after))

    def pop_at(spot, after=-1.0):
        return time_of(first(lambda e: e["ev"] == "particle" and e["file"] == "pop.plist"
                             and (round(e["x"]), round(e["y"])) == spot, after))

    start = time_of(first(lambda e: e["ev"] == "scene" and e["name"] == "phase3_balloon_Inflate"))
    if not check.expect(start is not None, "the experiment never ran"):
        return check.finish()
    unknown = sorted({e["file"] for e in sfx} - KNOWN)
    check.expect(not unknown, "sound effects the experiment does not have: %s" % unknown)

    print("opening")
    check.at("let's do an experiment.ogg", effect(LINES[0]), start)
    check.at("take an empty bottle.ogg (after 1.59 s)", effect(LINES[1]), start + 1.59)

    placed = [e["t"] for e in sfx if e["file"] == PLACED]
    if not check.expect(len(placed) == 2, "%d bottle/balloon placements, wanted 2" % len(placed)):
        return check.finish()

    print("step 1, the empty bottle, placed at %.3f s" % placed[0])
    check.at("Put vinegar in it.ogg with the placement", effect("Put vinegar in it.ogg", start), placed[0])
    check.at("pop burst at (509, 368)", pop_at((509, 368)), placed[0])

    # The two pours, from their drops (seen as their pop bursts): (step, burst spot, looping
    # sound, when it starts, when the pour ends, the line at its end).
    pours = [("step 2, the vinegar", (624, 604), POUR, 0.9, 2.3, "Add some baking soda.ogg"),
             ("step 3, the baking soda", (594, 564), SODA, 0.9, 2.0, "Place the balloons.ogg")]
    for name, spot, sound, starts, ends, line in pours:
        print(name)
        dropped = pop_at(spot, placed[0])
        if not check.expect(dropped is not None, "%s: no pop burst at %s, it never poured" % (name, spot)):
            continue
        pour = first(lambda e, sound=sound: e["ev"] == "sfx" and e["file"] == sound, dropped)
        check.expect(pour is not None and pour["loop"], "%s: the pour sound does not loop: %s" % (name, pour))
        check.at("%s (drop + %.1f s)" % (sound, starts), time_of(pour), dropped + starts)
        if pour:
            stop = first(lambda e, pour=pour: e["ev"] == "sfx_stop" and e["id"] == pour["id"], pour["t"])
            check.at("the pour sound stopped by its id (drop + %.1f s)" % ends, time_of(stop), dropped + ends)
        check.at("%s (drop + %.1f s)" % (line, ends), effect(line, dropped), dropped + ends)
        check.at("pop burst at (506, 350) (drop + %.1f s)" % ends, pop_at((506, 350), dropped), dropped + ends)

    print("step 4, the balloon, placed at %.3f s" % placed[1])
    check.at("pop burst at (508, 471)", pop_at((508, 471), placed[0]), placed[1])
    check.at("shake the bottle.ogg (drop + 0.2 s)", effect("shake the bottle.ogg", placed[1]), placed[1] + 0.2)

    picks = [e["t"] for e in sfx if e["file"] == PICK]
    check.expect(not [t for t in picks if t > placed[1]], "a tool picked after the balloon")

    print("the shake")
    stages = shake_stages(script_touches(script), placed[1])
    if not check.expect(len(stages) == STAGES, "the script asks for %d stages, wanted %d" % (len(stages), STAGES)):
        return check.finish()
    bubbles = [e["t"] for e in sfx if e["file"] == BUBBLES]
    check.expect(len(bubbles) == STAGES - 1, "%d bubbling stages, wanted %d" % (len(bubbles), STAGES - 1))
    for k in range(STAGES - 1):
        check.at("stage %d: bubbles in bottle.ogg" % (k + 1), bubbles[k] if k < len(bubbles) else None, stages[k])
    full = stages[-1]
    print("  the eighth stage, by the model, at %.3f s" % full)
    complete = full + GLIDE_BACK
    check.at("completion burst (Game_Complete + 0.2 s)", effect(COMPLETION_BURST, placed[1]), complete + BURST_DELAY)
    burst = [p for p in particles if p["file"] == "Complete_Particle.plist"]
    check.expect(len(burst) == 1 and (burst[0]["x"], burst[0]["y"]) == (512, 768),
                 "completion burst: %s" % [(p["x"], p["y"]) for p in burst])

    photo = time_of(first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen"
                          and e["arg"] == "Nimbrel_ConclusionPopup", placed[1]))
    check.at("Take_Photo: the conclusion popup (Game_Complete + 4.0 s)", photo, complete + PHOTO_DELAY)
    if photo is not None:
        voice = time_of(first(lambda e: e["ev"] == "music" and e["file"] == "last sentence3.mp3", photo))
        check.at("last sentence3.mp3 (photo + 1.8 s)", voice, photo + 1.8)
        done = time_of(first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen"
                             and e["arg"] == "Nimbrel_LevelCompletedScreen", photo))
        check.at("the level-completed screen (photo + 12 s + 1 s)", done, photo + CONCLUSION + 1.0)
        stars = [p for p in particles if p["file"] == "pop.plist" and done is not None and p["t"] > done]
        # The play-time counter adds 0.005 a frame from the experiment's start to the screen.
        print("  play time %.2f (ViewTime), stars shown: %d" % ((done - start) * 60 * 0.005, len(stars)) if done else "")

    order = [e["file"] for e in sfx if e["file"] in set(LINES)]
    check.expect(order == LINES, "voice lines out of order or missing: %s" % order)
    check.expect(not [s for s in stops if s["t"] > placed[1] and s["id"] in
                      {e["id"] for e in sfx if e["file"] in (POUR, SODA)}], "a pour sound stopped twice")
    check.finish()


if __name__ == "__main__":
    main()
