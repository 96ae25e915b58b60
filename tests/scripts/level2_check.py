"""Level 2, popping balloons with a laser: the playthrough's trace holds every voice line of the
experiment in order, a pick and a pop burst at each slot for the ten glasses and balloons, the
laser and lens placements with their bursts and lines, the switch-on, five pops one second apart
from right to left, the switch-off with the completion burst 0.2 s and the conclusion popup 1.0 s
after it, and the level-completed screen with its stars."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

PICK = "drag.ogg"
POP = "particle 2.ogg"
COMPLETION_BURST = "particle 3.ogg"
SWITCH = "laser on.ogg"
SPLAT = "balloon splatt.ogg"
# Slot targets (190 + 120 n, 407); each placement's burst is 10 right and 50 above.
SLOT_BURSTS = [(200 + 120 * n, 457) for n in range(5)]
LASER_BURST, LENS_BURST, LASER_AT = (950, 519), (783, 512), (1009, 519)
# The light spot starts at (701, 470) and jumps 120 left after each pop; the blast is 50 above it.
BLASTS = [(701 - 120 * k, 520) for k in range(5)]
LINES = [
    "take few glasses filled with water.ogg",
    "place inflated balloons in it.ogg",
    "take a laser light.ogg",
    "place a magnifine lence.ogg",
    "switch on the laser light.ogg",
    "it pops the balloon 1 by 1.ogg",
]
# The level-completed screen's stars each get a burst at their place.
PLAY_TIME_PER_SECOND = 0.005 * 60
KNOWN = set(LINES) | {PICK, POP, COMPLETION_BURST, SWITCH, SPLAT, "star rating.ogg"}


def main():
    events = replay.run(__doc__)
    check = replay.Checker()
    sfx = [e for e in events if e["ev"] == "sfx"]
    pops = [e for e in events if e["ev"] == "particle" and e["file"] == "pop.plist"]

    first, effect = replay.finders(events)

    def screen(name, after=-1.0):
        return first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen" and e["arg"] == "Nimbrel_" + name,
                     after)

    def pop_at(spot, after):
        hits = [p for p in pops if p["t"] > after - 1e-9 and (round(p["x"]), round(p["y"])) == spot]
        return hits[0]["t"] if hits else None

    start = first(lambda e: e["ev"] == "scene" and e["name"] == "phase10_PoppingBalloons")
    if not check.expect(start is not None, "the experiment never ran"):
        return check.finish()
    unknown = sorted({e["file"] for e in sfx} - KNOWN)
    check.expect(not unknown, "sound effects the experiment does not have: %s" % unknown)

    print("opening")
    check.at(LINES[0], effect(LINES[0]), start)

    print("glasses, then balloons, slot by slot")
    previous = start
    placed = []
    for k in range(10):
        spot = SLOT_BURSTS[k % 5]
        burst = pop_at(spot, previous)
        if not check.expect(burst is not None, "%s %d: no pop burst at %s" % ("glass" if k < 5 else "balloon",
                                                                             k % 5 + 1, spot)):
            return check.finish()
        picks = [e for e in sfx if e["file"] == PICK and previous < e["t"] <= burst]
        check.expect(picks, "slot placement %d without a pick" % (k + 1))
        check.at("  %s %d: pop burst sound" % ("glass" if k < 5 else "balloon", k % 5 + 1), effect(POP, burst), burst)
        placed.append(burst)
        previous = burst
    check.at("place inflated balloons in it.ogg (fifth glass)", effect(LINES[1], placed[3] + 0.01), placed[4])
    check.at("take a laser light.ogg (fifth balloon)", effect(LINES[2], placed[8] + 0.01), placed[9])

    print("laser and lens")
    laser = pop_at(LASER_BURST, placed[9])
    check.at("laser placed: place a magnifine lence.ogg", effect(LINES[3], placed[9] + 0.01), laser or -1)
    lens = pop_at(LENS_BURST, laser or placed[9])
    check.at("lens placed: switch on the laser light.ogg", effect(LINES[4], (laser or 0) + 0.01), lens or -1)
    if not check.expect(laser is not None and lens is not None, "laser or lens never placed"):
        return check.finish()

    print("switching on")
    on = effect(SWITCH, lens)
    if not check.expect(on is not None, "the laser was never switched on"):
        return check.finish()
    stop_all = first(lambda e: e["ev"] == "sfx_stop_all", lens)
    check.at("all effects stopped", stop_all, on)
    check.at(LINES[5], effect(LINES[5], lens), on)
    check.at("pop burst at the laser", pop_at(LASER_AT, on), on)

    print("popping, right to left")
    splats = [e["t"] for e in sfx if e["file"] == SPLAT]
    blasts = [p for p in events if p["ev"] == "particle" and p["file"] == "Baloon_Blast.plist"]
    check.expect(len(splats) == 5 and len(blasts) == 5, "%d pops, %d blasts, wanted 5 each" % (len(splats), len(blasts)))
    for k in range(min(5, len(splats))):
        check.at("  balloon %d pops" % (5 - k), splats[k], on + 1.0 * (k + 1))
    got = [(round(b["x"]), round(b["y"])) for b in blasts]
    check.expect(got == BLASTS, "blasts at %s, wanted %s" % (got, BLASTS))

    print("switching off")
    off = effect(SWITCH, on + 0.01)
    if not check.expect(off is not None and off > splats[-1], "the laser was never switched off after the pops"):
        return check.finish()
    check.at("completion burst (0.2 s)", effect(COMPLETION_BURST, off), off + 0.2)
    burst = [p for p in events if p["ev"] == "particle" and p["file"] == "Complete_Particle.plist"]
    check.expect(len(burst) == 1 and (burst[0]["x"], burst[0]["y"]) == (512, 768),
                 "completion burst: %s" % [(p["x"], p["y"]) for p in burst])
    popup = screen("ConclusionPopup", off)
    check.at("ViewDone: conclusion popup (1.0 s)", popup, off + 1.0)
    completed = screen("LevelCompletedScreen", off)
    check.expect(completed is not None and popup is not None and completed > popup,
                 "the level-completed screen never followed the conclusion")
    if completed is not None:
        stars = len([p for p in pops if p["t"] > completed
                     and any(replay.near(p, spot) for spot in replay.STAR_PLACES)])
        print("  level completed at %.3f s: play time %.2f, %d star(s)" % (completed, completed * PLAY_TIME_PER_SECOND,
                                                                         stars))
        check.expect(stars == 3, "a quick playthrough earned %d star(s), wanted 3" % stars)

    order = [e["file"] for e in sfx if e["file"] in set(LINES)]
    check.expect(order == LINES, "voice lines out of order or missing: %s" % order)
    check.finish()


if __name__ == "__main__":
    main()
