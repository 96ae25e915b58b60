"""Level 7, the balloon and the jar: the playthrough's trace holds every voice-over of the
experiment in order, each step's sound and pop burst at its drop target 0.2 s after the drop, the
scripted follow-ups within a frame of their delays, the completion 3.5 s after the first move of
the final lift, the completion burst 1.0 s after that, the photo (the conclusion popup) 3.0 s
after the completion and the level-completed screen 11 s after the photo."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

POP = "particle 2.ogg"
COMPLETION_BURST = "particle 3.ogg"
# The drop target of each step, in step order (window points = design on the 1024 x 768 window).
STEPS = ["jar", "balloon", "string", "lighter", "take-off", "string into the jar", "put back"]
SPOTS = [(507, 362), (514, 521), (790, 570), (700, 523), (262, 510), (517, 570), (514, 523)]
# The sound played at the drop itself (none when the balloon goes back on the jar).
DROP_SOUND = ["balloon drag out_popUp.ogg", "balloon drag.ogg", "drag.ogg", "rope burn.ogg", "balloon drag.ogg",
              None, None]
# The sound when the step's object is taken in hand.
PICK_SOUND = ["drag.ogg", "balloon drag.ogg", "drag.ogg", "drag.ogg", "drag.ogg", "drag.ogg", "balloon drag.ogg"]
LIFT = "balloon last pik with jar_drag.ogg"
VOICES = [
    "take an empty jar.ogg",
    "place the inflated balloon on it.ogg",
    "try and pick the inflated balloon.ogg",
    "you'll find that the jar does not move along with the balloon.ogg",
    "take a piece of string.ogg",
    "hold it with plyres.ogg",
    "ignite it.ogg",
    "be carefull.ogg",
    "take off the balloon.ogg",
    "after removing the ballon place the string in the bottle.ogg",
    "place the inflated balloon on it.ogg",
    "you can see the inflated balloon going inside the bottle.ogg",
    "take off the balloon.ogg",
]
# Played by the level-completed screen, after the experiment.
AFTER = {"star rating.ogg"}
KNOWN = set(VOICES) | set(PICK_SOUND) | {s for s in DROP_SOUND if s} | {LIFT, POP, COMPLETION_BURST} | AFTER


def script_starts(path):
    """Start time of every drag in the script, by the script's own clock."""
    clock, starts = 0.0, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "wait":
                clock += float(words[1])
            elif words[0] == "drag":
                starts.append(clock)
                clock += float(words[5])
            elif words[0] == "tap":
                clock += replay.FRAME
    return starts


def main():
    events = replay.run(__doc__)
    script = sys.argv[sys.argv.index("--script") + 1]
    check = replay.Checker()
    sfx = [e for e in events if e["ev"] == "sfx"]

    first, effect = replay.finders(events)

    def screen(name):
        return first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen" and e["arg"] == "Nimbrel_" + name)

    start = first(lambda e: e["ev"] == "scene" and e["name"] == "phase7_ballon_air_pressure_experiment")
    if not check.expect(start is not None, "the jar experiment never ran"):
        return check.finish()
    photo = screen("ConclusionPopup")
    completed = screen("LevelCompletedScreen")
    if not check.expect(photo is not None and completed is not None, "no conclusion or no level-completed screen"):
        return check.finish()

    unknown = sorted({e["file"] for e in sfx} - KNOWN)
    check.expect(not unknown, "sound effects the experiment does not have: %s" % unknown)

    print("steps")
    bursts = [e for e in events if e["ev"] == "particle" and e["file"] == "pop.plist" and e["t"] < photo]
    if not check.expect(len(bursts) == len(SPOTS), "%d pop bursts, wanted %d" % (len(bursts), len(SPOTS))):
        return check.finish()
    drops = []
    for k, burst in enumerate(bursts):
        dropped = burst["t"] - 0.2
        drops.append(dropped)
        check.expect((round(burst["x"]), round(burst["y"])) == SPOTS[k],
                     "%s: pop burst at %s, wanted %s" % (STEPS[k], (burst["x"], burst["y"]), SPOTS[k]))
        check.at("%s: pop burst sound (drop + 0.2 s)" % STEPS[k], effect(POP, dropped), dropped + 0.2)
        if DROP_SOUND[k]:
            check.at("%s: %s at the drop" % (STEPS[k], DROP_SOUND[k]), effect(DROP_SOUND[k], dropped - 1e-3), dropped)
        previous = drops[k - 1] if k else start
        picks = [e["file"] for e in sfx if previous < e["t"] < dropped - 1e-3 and e["file"] in set(PICK_SOUND)]
        check.expect(picks and picks[-1] == PICK_SOUND[k],
                     "%s: taken with %s, wanted %s" % (STEPS[k], picks, PICK_SOUND[k]))
    jar, balloon, string, lighter, take_off, into_jar, put_back = drops

    print("voices and follow-ups")
    check.at("take an empty jar.ogg (0.5 s in)", effect(VOICES[0]), start + 0.5)
    check.at("jar settled: place the inflated balloon on it.ogg", effect(VOICES[1], jar), jar + 0.5)
    # The balloon's close runs from an action on its tool sprite, on the frame after the drop.
    check.at("balloon: try and pick ... (1 s after the close)", effect(VOICES[2], balloon), balloon + replay.FRAME + 1.0)
    lift = effect(LIFT, balloon)
    if check.expect(lift is not None, "the balloon was never lifted"):
        check.at("lift: you'll find ... (0.2 s + 1 s)", effect(VOICES[3], lift), lift + 1.2)
        check.at("lift: take a piece of string.ogg", effect(VOICES[4], lift), lift + 6.2)
        check.at("lift: hold it with plyres.ogg", effect(VOICES[5], lift), lift + 7.71)
        check.expect(lift + 5.2 <= string, "the string was placed before the pliers came (%.3f s)" % string)
    check.at("string in the pliers: ignite it.ogg (0.5 s + 1 s)", effect(VOICES[6], string), string + 1.5)
    lighter_pick = [e["t"] for e in sfx if string < e["t"] < lighter and e["file"] == "drag.ogg"]
    if check.expect(lighter_pick, "the lighter was never picked"):
        check.at("lighter picked: be carefull.ogg (1 s)", effect(VOICES[7], lighter_pick[-1]), lighter_pick[-1] + 1.0)
    check.at("string lit: take off the balloon.ogg (0.5 s + 1 s)", effect(VOICES[8], lighter), lighter + 1.5)
    check.at("balloon off: after removing ... (0.2 s + 1 s)", effect(VOICES[9], take_off), take_off + 1.2)
    check.at("string in the jar: place the inflated balloon on it.ogg (0.5 s + 2 s)",
             effect(VOICES[10], into_jar), into_jar + 2.5)
    drawn_in = put_back + 0.5 + 2.0
    check.at("balloon back: you can see ... (0.5 s + 2 s)", effect(VOICES[11], put_back), drawn_in)
    check.at("drawn in: take off the balloon.ogg (3.5 s later)", effect(VOICES[12], drawn_in), drawn_in + 3.5)
    jar_lift = drawn_in + 3.5 + 1.6 + 1.0

    print("the jar lifted, from jar-lift mode at %.3f s" % jar_lift)
    last_drag = script_starts(script)[-1]
    check.expect(last_drag >= jar_lift, "the last drag (%.3f s) starts before jar-lift mode" % last_drag)
    first_move = last_drag + replay.FRAME
    completion = first_move + 3.5
    check.at("completion burst (3.5 s + 1.0 s after the first lift move)", effect(COMPLETION_BURST, put_back),
             completion + 1.0)
    burst = [e for e in events if e["ev"] == "particle" and e["file"] == "Complete_Particle.plist"]
    check.expect(len(burst) == 1 and (burst[0]["x"], burst[0]["y"]) == (512, 768),
                 "completion burst: %s" % [(p["x"], p["y"]) for p in burst])
    check.at("Take_Photo: conclusion popup (3.0 s after the completion)", photo, completion + 3.0)
    check.at("level-completed screen (10 s + 1 s after the photo)", completed, photo + 11.0)

    order = [e["file"] for e in sfx if e["file"] in set(VOICES) and e["t"] < photo]
    check.expect(order == VOICES, "voice-overs out of order or missing: %s" % order)
    check.finish()


if __name__ == "__main__":
    main()
