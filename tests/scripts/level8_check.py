"""Level 8, a balloon in a bottle: the playthrough's trace holds every voice line and sound of the
experiment in order and on time (each step's drop, the rim swipe, both pumpings, the drilling),
each drop's pop burst where it belongs, the final bottle's completion burst 6 s after the second
pipe tap, the conclusion popup 8 s after it and the level-completed screen after that; it prints
the play time and the stars."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

PICK = "drag.ogg"
PLACED = "bottle close....machine popUp.ogg"
POP = "particle 2.ogg"
COMPLETION_BURST = "particle 3.ogg"
LAMP = "switch on off.ogg"  # the swipe starts on the bench's centre bulb
STAR = "star rating.ogg"
BEFORE_HOLE = "air pressure before hole in the bottle.ogg"
AFTER_HOLE = "air pressure after hole in the bottle.ogg"
NOT_INFLATED = "you'll see a balloon does not get infleted.ogg"
INFLATED = "you can see balloon gets infleted.ogg"
MAKE_HOLE = "now make a hole with a driller.ogg"
AGAIN = "try to inflet the balloon again.ogg"
DRILL = "drill.ogg"
# Voice lines and step sounds, in the order they must come.
LINES = [
    "let's do an experiment.ogg",
    "take an empty bottle.ogg",
    "place the balloon in it.ogg",
    "now try to fill air in the balloon.ogg",
    NOT_INFLATED,
    BEFORE_HOLE,
    BEFORE_HOLE,
    MAKE_HOLE,
    DRILL,
    AGAIN,
    AFTER_HOLE,
    AFTER_HOLE,
    INFLATED,
    AFTER_HOLE,
    AFTER_HOLE,
]
KNOWN = set(LINES) | {PICK, PLACED, POP, COMPLETION_BURST, LAMP, STAR}
# Pop bursts of the drops (window = design points on the driver's 1024 x 768 window): bottle,
# balloon and air pump at the drop target, the drill at its own spot by the bottle.
BURSTS = [("bottle", (505, 463)), ("balloon", (504, 535)), ("air pump", (504, 535)), ("drill", (449, 287))]
# Stars below these play times (level table), and the counter's step per 1/60 s frame.
THREE_STARS, TWO_STARS, TICK = 8, 12, 0.005


def main():
    events = replay.run(__doc__)
    check = replay.Checker()
    sfx = [e for e in events if e["ev"] == "sfx"]
    particles = [e for e in events if e["ev"] == "particle"]

    def first(pred, after=-1.0):
        return replay.first_event(events, pred, after)

    def effect(name, after=-1.0):
        return replay.effect(events, name, after)

    def effects(name):
        return [e["t"] for e in sfx if e["file"] == name]

    def screen(name, after=-1.0):
        return first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen" and e["arg"] == name, after)

    start_event = first(lambda e: e["ev"] == "scene" and e["name"] == "phase1_balloon_inBottle")
    if not check.expect(start_event is not None, "the balloon in a bottle never ran"):
        return check.finish()
    start = start_event["t"]

    unknown = sorted({e["file"] for e in sfx} - KNOWN)
    check.expect(not unknown, "sound effects the experiment does not have: %s" % unknown)

    print("opening")
    check.at("let's do an experiment.ogg", effect(LINES[0]), start)
    check.at("take an empty bottle.ogg (after 1.59 s)", effect(LINES[1]), start + 1.59)

    print("drops")
    pops = [p for p in particles if p["file"] == "pop.plist"]
    ended = screen("Nimbrel_LevelCompletedScreen")
    step_pops = [p for p in pops if ended is None or p["t"] < ended["t"]]
    if not check.expect(len(step_pops) == 4, "%d pop bursts during the experiment, wanted 4" % len(step_pops)):
        return check.finish()
    drops = []
    for (name, spot), p in zip(BURSTS, step_pops):
        dropped = p["t"] - 0.2
        drops.append(dropped)
        check.expect((round(p["x"]), round(p["y"])) == spot,
                     "%s: pop burst at %s, wanted %s" % (name, (p["x"], p["y"]), spot))
        check.at("%s pop burst sound (0.2 s after the drop)" % name, effect(POP, dropped), dropped + 0.2)
    bottle, balloon, airpump, drill = drops
    placed = effects(PLACED)
    check.expect(len(placed) == 3, "%d placed sounds (bottle, balloon, swipe), wanted 3" % len(placed))
    check.at("bottle placed sound", effect(PLACED, bottle), bottle)
    check.at("place the balloon in it.ogg (with the bottle)", effect("place the balloon in it.ogg", bottle), bottle)
    check.at("balloon placed sound", effect(PLACED, balloon), balloon)
    picks = effects(PICK)
    # bottle, balloon let go, balloon, air pump, drill let go, drill
    check.expect(len(picks) == 6, "%d picks, wanted 6 (two of them let go and returned)" % len(picks))

    print("rim swipe")
    swipe = placed[2] if len(placed) == 3 else None
    if swipe is not None:
        # The swipe is waited for from 1 s after the balloon's close (0.2 s after its drop).
        check.expect(swipe >= balloon + 1.2 - replay.TOLERANCE, "rim swiped %.3f s after the balloon" % (swipe - balloon))
        check.at("now try to fill air in the balloon.ogg (at the swipe)",
                 effect("now try to fill air in the balloon.ogg"), swipe)
        check.expect(swipe < airpump, "the air pump landed before the rim was over the mouth")

    print("first pumping")
    pumped = effect(NOT_INFLATED)
    if check.expect(pumped is not None, "the first pipe tap never pumped"):
        check.expect(pumped > airpump + 0.2, "pumped before the pump was attached")
        before = effects(BEFORE_HOLE)
        check.expect(len(before) == 2, "%d hisses before the hole, wanted 2" % len(before))
        for i, delay in enumerate([0, 1.88]):
            check.at("%s #%d" % (BEFORE_HOLE, i + 1), before[i] if i < len(before) else None, pumped + delay)
        check.at("now make a hole with a driller.ogg (4 s after the tap)", effect(MAKE_HOLE), pumped + 4)
        check.expect(drill > pumped + 4, "the drill landed before the first pumping ended")

    print("drilling")
    drilled = effect(DRILL)
    if check.expect(drilled is not None, "the drill never drilled"):
        check.expect(drilled > drill + 0.2, "drilled before the drill had settled")
        check.at("try to inflet the balloon again.ogg (1.4 s after the drill tap)", effect(AGAIN), drilled + 1.4)

    print("second pumping")
    after = effects(AFTER_HOLE)
    if check.expect(len(after) == 4, "%d hisses after the hole, wanted 4" % len(after)):
        tapped = after[0]
        check.expect(tapped > drilled + 1.4, "pumped again before the drilling ended")
        for i in range(4):
            check.at("%s #%d" % (AFTER_HOLE, i + 1), after[i], tapped + i)
        check.at("you can see balloon gets infleted.ogg (1.5 s after the tap)", effect(INFLATED), tapped + 1.5)
        # Game_Complete when the 8 frames of 0.5 s have run.
        complete = tapped + 4
        check.at("completion burst (2 s after the full bottle)", effect(COMPLETION_BURST, tapped), complete + 2)
        burst = [p for p in particles if p["file"] == "Complete_Particle.plist"]
        check.expect(len(burst) == 1 and (burst[0]["x"], burst[0]["y"]) == (512, 768),
                     "completion burst: %s" % [(p["x"], p["y"]) for p in burst])
        photo = screen("Nimbrel_ConclusionPopup", tapped)
        check.at("Take_Photo: conclusion popup (4 s after the full bottle)", photo["t"] if photo else None,
                 complete + 4)
        if check.expect(ended is not None, "the level-completed screen never came"):
            # The conclusion of level 8 lasts 10 s, the board comes one second after it has gone.
            check.at("level-completed screen (11 s after the conclusion)", ended["t"], complete + 4 + 11)
            stars = len([p for p in pops if p["t"] >= ended["t"]])
            played = (complete - start) * 60 * TICK
            counted = (ended["t"] - start) * 60 * TICK
            want = 3 if counted < THREE_STARS else 2 if counted < TWO_STARS else 1
            print("  play time to the full bottle %.3f (ViewTime), counted up to the board %.3f: %d star(s)" %
                  (played, counted, stars))
            check.expect(stars == want, "%d stars shown, the play time %.3f gives %d" % (stars, counted, want))
            check.at("star rating.ogg (1.1 s after the board)", effect(STAR, ended["t"]), ended["t"] + 1.1)

    order = [e["file"] for e in sfx if e["file"] in set(LINES)]
    check.expect(order == LINES, "voice lines out of order or missing: %s" % order)
    check.finish()


if __name__ == "__main__":
    main()
