"""Level 1, the balloon blaster: the playthrough's trace holds every voice line and effect of the
experiment, in order and on time, the chain reaction's parts within a frame of their delays,
the completion 6.3 s after the last drop and the photo (the conclusion popup) 4.0 s after that."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

PLACED = "bottle close...with balloon popUp.ogg"
PICK = {"drag.ogg", "balloon drag.ogg"}
POP = "particle 2.ogg"
COMPLETION_BURST = "particle 3.ogg"
# Drop target of each step (design = window points on the driver's 1024 x 768 window).
SPOTS = [(251, 625), (317, 538), (246, 452), (518, 394), (477, 445), (396, 352), (707, 293), (787, 572), (240, 682)]
PICK_SOUND = ["drag.ogg"] * 7 + ["balloon drag.ogg", "drag.ogg"]
# Voice lines and chain-reaction sounds, in the order they must come.
LINES = [
    "let's have fun while learning.ogg",
    "take some pipes and place them as incliened plane.mp3",
    "take a puley.ogg",
    "place a see saw.ogg",
    "place an inflated balloon.ogg",
    "now throw a small ball in the incline plane.ogg",
    "balloon roll in pipe.ogg",
    "balloon roll in pipe.ogg",
    "balloon roll in pipe.ogg",
    "balloon fall in glass.ogg",
    "balloon fall in last glass.ogg",
    "balloon splatt.ogg",
    "wow.ogg",
]
KNOWN = set(LINES) | PICK | {PLACED, POP, COMPLETION_BURST}


def main():
    events = replay.run(__doc__)
    check = replay.Checker()
    sfx = [e for e in events if e["ev"] == "sfx"]
    particles = [e for e in events if e["ev"] == "particle"]

    start = replay.first(events, lambda e: e["ev"] == "scene" and e["name"] == "phase8_balloon_blaster")
    if not check.expect(start is not None, "the balloon blaster never ran"):
        return check.finish()

    unknown = sorted({e["file"] for e in sfx} - KNOWN)
    check.expect(not unknown, "sound effects the experiment does not have: %s" % unknown)

    print("opening")
    check.at("let's have fun while learning.ogg", replay.effect(events, LINES[0]), start)
    check.at("take some pipes ... (after 2.14 s)", replay.effect(events, LINES[1]), start + 2.14)

    drops = [e["t"] for e in sfx if e["file"] == PLACED]
    if not check.expect(len(drops) == 9, "%d tools placed, wanted 9" % len(drops)):
        return check.finish()

    print("steps")
    previous = start
    for k, dropped in enumerate(drops):
        picks = [e for e in sfx if e["file"] in PICK and previous < e["t"] <= dropped]
        check.expect(picks and picks[-1]["file"] == PICK_SOUND[k],
                     "step %d: picked with %s, wanted %s" % (k + 1, [p["file"] for p in picks], PICK_SOUND[k]))
        print("  step %d placed at %.3f s after %d pick(s)" % (k + 1, dropped, len(picks)))
        check.at("step %d pop burst sound" % (k + 1), replay.effect(events, POP, dropped), dropped + 0.2)
        burst = [p for p in particles if p["file"] == "pop.plist" and abs(p["t"] - (dropped + 0.2)) <= replay.TOLERANCE]
        check.expect(len(burst) == 1 and (round(burst[0]["x"]), round(burst[0]["y"])) == SPOTS[k],
                     "step %d: pop burst %s, wanted one at %s" % (k + 1, [(p["x"], p["y"]) for p in burst], SPOTS[k]))
        previous = dropped
    check.expect(not [e for e in sfx if e["file"] in PICK and e["t"] > drops[-1]], "a tool picked after the throw")

    print("voices after the steps")
    check.at("take a puley.ogg (ball: close + 1.0 s)", replay.effect(events, "take a puley.ogg", drops[4]), drops[4] + 0.2 + 1.0)
    check.at("place a see saw.ogg (glass: close + 0.2 s)", replay.effect(events, "place a see saw.ogg", drops[5]), drops[5] + 0.4)
    check.at("place an inflated balloon.ogg (see-saw: close + 0.2 s)",
             replay.effect(events, "place an inflated balloon.ogg", drops[6]), drops[6] + 0.4)
    check.at("now throw a small ball ... (balloon: at the close)",
             replay.effect(events, "now throw a small ball in the incline plane.ogg", drops[7]), drops[7] + 0.2)

    print("chain reaction, from the throw at %.3f s" % drops[8])
    throw = drops[8]
    rolls = [e["t"] for e in sfx if e["file"] == "balloon roll in pipe.ogg"]
    check.expect(len(rolls) == 3, "%d roll sounds, wanted 3" % len(rolls))
    for i, delay in enumerate([0.25, 1.5, 2.75]):
        check.at("balloon roll in pipe.ogg #%d" % (i + 1), rolls[i] if i < len(rolls) else None, throw + delay)
    check.at("balloon fall in glass.ogg", replay.effect(events, "balloon fall in glass.ogg", throw), throw + 3.75)
    check.at("balloon fall in last glass.ogg", replay.effect(events, "balloon fall in last glass.ogg", throw), throw + 6.1)
    complete = replay.effect(events, "balloon splatt.ogg", throw)
    check.at("Game_Complete: balloon splatt.ogg", complete, throw + 6.3)
    check.at("Game_Complete: wow.ogg", replay.effect(events, "wow.ogg", throw), throw + 6.3)
    blast = [p for p in particles if p["file"] == "Baloon_Blast.plist"]
    check.expect(len(blast) == 1 and abs(blast[0]["x"] - 776.592773) < 0.01 and abs(blast[0]["y"] - 408.886627) < 0.01,
                 "balloon blast: %s" % [(p["t"], p["x"], p["y"]) for p in blast])
    check.at("Game_Complete: Baloon_Blast.plist", blast[0]["t"] if blast else None, throw + 6.3)
    if complete is not None:
        check.at("completion burst (2.0 s after Game_Complete)", replay.effect(events, COMPLETION_BURST, throw), complete + 2.0)
        burst = [p for p in particles if p["file"] == "Complete_Particle.plist"]
        check.expect(len(burst) == 1 and (burst[0]["x"], burst[0]["y"]) == (512, 768),
                     "completion burst: %s" % [(p["x"], p["y"]) for p in burst])
        photo = replay.first(events, lambda e: e["ev"] == "host" and e["method"] == "sendScreen"
                      and e["arg"] == "Nimbrel_ConclusionPopup", throw)
        check.at("Take_Photo: conclusion popup (4.0 s after Game_Complete)", photo, complete + 4.0)

    order = [e["file"] for e in sfx if e["file"] in set(LINES)]
    check.expect(order == LINES, "voice lines out of order or missing: %s" % order)
    check.finish()


if __name__ == "__main__":
    main()
