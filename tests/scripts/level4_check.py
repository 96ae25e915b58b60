"""Level 4, a bottle balloon in hot and cold water: the playthrough's trace holds every voice-over of
the experiment in order and on time, each step's sound and pop burst at its drop target, the
stirring loop stopped by its own id (the bubbles of each balloon stage keep playing), the
completion burst 4.0 s after the last stage, the conclusion popup 6.0 s after it with its voice,
and the level-completed screen with three stars."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

PLACED = "bottle close...with balloon popUp.ogg"
SPLASH = "bottle put in bowl splash.ogg"
PICK = {"drag.ogg", "balloon drag.ogg"}
POP = "particle 2.ogg"
COMPLETION_BURST = "particle 3.ogg"
STIR = "bottle stir in bottle.ogg"
BUBBLES = "bubbles in bottle.ogg"
# The six drops: their sound, the pick sound before them, the drop target (design = window points
# on the driver's 1024 x 768 window).
DROPS = [
    (PLACED, "drag.ogg", (347, 354)),          # hot bowl
    (PLACED, "drag.ogg", (751, 354)),          # cold bowl
    (PLACED, "drag.ogg", (550, 475)),          # bottle on the table
    (SPLASH, "drag.ogg", (758, 450)),          # bottle into the cold water
    (PLACED, "balloon drag.ogg", (744, 551)),  # balloon on the bottle
    (SPLASH, "drag.ogg", (348, 420)),          # bottle into the hot water
]
LINES = [
    "take a bowl with hot water.ogg",
    "take another bowl with cold water.ogg",
    "place an empty bottle.ogg",
    "place an emplty bottle in the cold water.ogg",
    "place a balloon on it.ogg",
    "move the bottle for a while.ogg",
    "now place the bottle in the hot water.ogg",
    "move it slowly.ogg",
    "you can see the balloon getting inflated.ogg",
]
KNOWN = set(LINES) | PICK | {PLACED, SPLASH, POP, COMPLETION_BURST, STIR, BUBBLES, "star rating.ogg"}
# The level-completed board's stars: a burst on each one that was earned.
STARS = [(371.27, 387.86), (524.0, 429.85), (667.8, 388.92)]


def main():
    events = replay.run(__doc__)
    check = replay.Checker()
    sfx = [e for e in events if e["ev"] == "sfx"]
    particles = [e for e in events if e["ev"] == "particle"]

    def screen(name):
        return replay.first(events, lambda e: e["ev"] == "host" and e["method"] == "sendScreen" and e["arg"] == name)

    start = replay.first(events, lambda e: e["ev"] == "scene" and e["name"] == "phase4_ballon_in_hotcold_water")
    if not check.expect(start is not None, "the hot and cold water experiment never ran"):
        return check.finish()
    photo = screen("Nimbrel_ConclusionPopup")

    unknown = sorted({e["file"] for e in sfx} - KNOWN)
    check.expect(not unknown, "sound effects the experiment does not have: %s" % unknown)

    print("opening")
    check.at("take a bowl with hot water.ogg (1.0 s in)", replay.effect(events, LINES[0]), start + 1.0)

    drops = [e for e in sfx if e["file"] in (PLACED, SPLASH)]
    if not check.expect([e["file"] for e in drops] == [d[0] for d in DROPS],
                        "drop sounds %s, wanted %s" % ([e["file"] for e in drops], [d[0] for d in DROPS])):
        return check.finish()
    times = [e["t"] for e in drops]

    print("steps")
    previous = start
    for k, (dropped, (_, pick, spot)) in enumerate(zip(times, DROPS)):
        picks = [e["file"] for e in sfx if e["file"] in PICK and previous < e["t"] <= dropped]
        check.expect(picks and picks[-1] == pick, "step %d: picked with %s, wanted %s" % (k + 1, picks, pick))
        print("  drop %d at %.3f s after %d pick(s)" % (k + 1, dropped, len(picks)))
        check.at("drop %d pop burst sound" % (k + 1), replay.effect(events, POP, dropped), dropped + 0.2)
        burst = [p for p in particles if p["file"] == "pop.plist" and abs(p["t"] - (dropped + 0.2)) <= replay.TOLERANCE]
        check.expect(len(burst) == 1 and (round(burst[0]["x"]), round(burst[0]["y"])) == spot,
                     "drop %d: pop burst %s, wanted one at %s" % (k + 1, [(p["x"], p["y"]) for p in burst], spot))
        previous = dropped

    print("voices after the steps (each close 0.2 s after its drop)")
    check.at("take another bowl ... (hot bowl: close + 0.5 s)", replay.effect(events, LINES[1], times[0]), times[0] + 0.7)
    check.at("place an empty bottle (cold bowl: close + 0.7 s)", replay.effect(events, LINES[2], times[1]), times[1] + 0.9)
    check.at("... in the cold water (bottle: close + 0.5 s)", replay.effect(events, LINES[3], times[2]), times[2] + 0.7)
    check.at("place a balloon on it (cold water: close + 0.5 s)", replay.effect(events, LINES[4], times[3]), times[3] + 0.7)
    check.at("move the bottle for a while (balloon: at the close)", replay.effect(events, LINES[5], times[4]), times[4] + 0.2)
    check.at("move it slowly (hot water: close + 0.5 s)", replay.effect(events, LINES[7], times[5]), times[5] + 0.7)

    print("cold stirring")
    loops = [e for e in sfx if e["file"] == STIR]
    check.expect(loops and all(e["loop"] for e in loops), "the stir sound does not loop: %s" % loops)
    stops = {e["id"]: e["t"] for e in events if e["ev"] == "sfx_stop"}
    cold = [e for e in loops if times[4] < e["t"] < times[5]]
    check.expect(cold, "no stir sound in the cold water")
    for e in loops:
        check.expect(e["id"] in stops, "stir loop %d at %.3f s never stopped" % (e["id"], e["t"]))
    if cold and cold[-1]["id"] in stops:
        ended = stops[cold[-1]["id"]]
        print("  cold stirring ended at %.3f s" % ended)
        check.at("now place the bottle in the hot water (0.5 s after)", replay.effect(events, LINES[6], times[4]), ended + 0.5)

    print("hot stirring")
    stages = [e for e in sfx if e["file"] == BUBBLES]
    check.expect(len(stages) == 4, "%d balloon stages, wanted 4" % len(stages))
    for i, stage in enumerate(stages):
        # The stage ends the loop that was playing, by its id, in the same frame.
        playing = [e for e in loops if e["t"] <= stage["t"] and stops.get(e["id"], 1e9) >= stage["t"]]
        check.expect(len(playing) == 1 and abs(stops[playing[0]["id"]] - stage["t"]) < 1e-6,
                     "stage %d at %.3f s: stir loops %s" % (i + 1, stage["t"], playing))
        check.expect(stage["id"] not in stops, "stage %d: its bubbles were cut" % (i + 1))
    check.expect(not [e for e in events if e["ev"] == "sfx_stop_all" and (photo is None or e["t"] < photo)],
                 "all effects stopped before the conclusion")
    if len(stages) == 4:
        last = stages[-1]["t"]
        print("  last stage at %.3f s" % last)
        check.at("you can see the balloon getting inflated (0.7 s after)", replay.effect(events, LINES[8], last), last + 0.7)
        check.at("completion burst (2.0 s after the completion, 2.0 s after the stage)",
                 replay.effect(events, COMPLETION_BURST, last), last + 4.0)
        burst = [p for p in particles if p["file"] == "Complete_Particle.plist"]
        check.expect(len(burst) == 1 and (burst[0]["x"], burst[0]["y"]) == (512, 768),
                     "completion burst: %s" % [(p["x"], p["y"]) for p in burst])
        check.at("Take_Photo: conclusion popup (4.0 s after the completion)", photo, last + 6.0)

    order = [e["file"] for e in sfx if e["file"] in set(LINES)]
    check.expect(order == LINES, "voice lines out of order or missing: %s" % order)

    print("conclusion and level-completed screen")
    if photo is not None:
        check.at("conclusion voice", replay.first(events, lambda e: e["ev"] == "music" and e["file"] == "last sentence4.ogg", photo),
                 photo + 1.8)
        completed = screen("Nimbrel_LevelCompletedScreen")
        check.at("level-completed screen", completed, photo + 11.0)
        if completed is not None:
            earned = [s for s in STARS if any(p["file"] == "pop.plist" and p["t"] > completed
                                              and abs(p["x"] - s[0]) < 0.1 and abs(p["y"] - s[1]) < 0.1
                                              for p in particles)]
            print("  %d star(s), play time %.1f s" % (len(earned), completed - start))
            check.expect(len(earned) == 3, "%d stars, wanted 3" % len(earned))
    check.finish()


if __name__ == "__main__":
    main()
