"""Level 10, a balloon over a flame, with and without water: the playthrough's trace holds every
voice line of the experiment in order, each cut at its length, each step's drop sound with its pop
burst where the step puts it, the pumpings' puffs, the lighter's flicker, the burst of the air
balloon with the candle going out, the water balloon that does not burst, the completion burst
0.2 s and the conclusion popup 2.0 s after the two closing lines, and the level-completed screen
with its stars after the conclusion."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

CLASS = "phase2_fire_water_balloon"
PICK = "drag.ogg"
DROP = "bottle close...with balloon popUp.ogg"
POP = "particle 2.ogg"
COMPLETION_BURST = "particle 3.ogg"
PUFF = "air pressure in balloon.ogg"
FLICKER = "flame flicker.ogg"
POUR = "water pour in balloon.ogg"
BURST = "balloon splatt.ogg"
TAKE_BAND = "take a rubber band and tie to the balloon.ogg"
IGNITE = "ignite the candle.ogg"
# Every line in the order it must come, with the length its sound action cuts it to (None: played
# as a plain effect, not cut).
LINES = [
    ("let's do an experiment.ogg", 1.59),
    ("take a balloon.ogg", 2.0),
    ("take an air pupm.ogg", None),
    ("inflate the balloon.ogg", None),
    (TAKE_BAND, 3.2),
    ("now take a candle.ogg", 1.8),
    (IGNITE, 1.3),
    ("now place the balloon on the fire.ogg", None),
    ("the balloon gets burst.ogg", 1.8),
    ("now take another balloon.ogg", 1.75),
    ("fill it with water.ogg", 1.5),
    ("inflate the balloon that has water.ogg", None),
    (TAKE_BAND, 3.2),
    (IGNITE, 1.3),
    ("now place the balloon on the candle.ogg", None),
    ("observe carefully.ogg", 1.46),
    ("the balloon does not gets burst.ogg", 2.37),
]
LINE_FILES = [name for name, _ in LINES]
KNOWN = set(LINE_FILES) | {PICK, DROP, POP, COMPLETION_BURST, PUFF, FLICKER, POUR, BURST, "star rating.ogg",
                           "switch on off.ogg"}
# The drops that sound DROP, in order, with where each one's pop burst goes (None: no burst).
DROPS = [
    ("balloon on the pump", (650, 583)),
    ("air pump", (647, 625)),
    ("rubber band", (652, 536)),
    ("candle", (325, 408)),
    ("air balloon over the flame", None),
    ("second balloon", (494, 447)),
    ("water balloon on the pump", (650, 583)),
    ("second rubber band", (652, 536)),
    ("water balloon over the flame", None),
]
LIGHTING_BURST = (329, 473)
POUR_BURST = (492, 379)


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

    def effects(name):
        return [e["t"] for e in sfx if e["file"] == name]

    def pop_at(spot, after=-1.0):
        found = [p for p in pops if p["t"] > after - 1e-9 and replay.near(p, spot)]
        return found[0]["t"] if found else None

    def screen(name, after=-1.0):
        e = first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen" and e["arg"] == "Nimbrel_" + name, after)
        return e["t"] if e else None

    scene = first(lambda e: e["ev"] == "scene" and e["name"] == CLASS)
    if not check.expect(scene is not None, "the flame experiment never ran"):
        return check.finish()
    start = scene["t"]

    missing = [e["text"] for e in events if e["ev"] == "log" and "file not found" in e["text"]]
    check.expect(not missing, "images or sounds missing: %s" % missing)
    unknown = sorted({e["file"] for e in sfx} - KNOWN)
    check.expect(not unknown, "sound effects the experiment does not have: %s" % unknown)

    print("opening")
    check.at(LINES[0][0], effect(LINES[0][0]), start)
    check.at(LINES[1][0] + " (after 1.59 s)", effect(LINES[1][0]), start + 1.59)

    print("drops")
    drops = effects(DROP)
    if not check.expect(len(drops) == len(DROPS), "%d drop sounds, wanted %d" % (len(drops), len(DROPS))):
        return check.finish()
    for (what, spot), t in zip(DROPS, drops):
        if spot is not None:
            check.at("%s: pop burst at %s" % (what, spot), pop_at(spot, t), t)
        else:
            print("  %-58s %8.3f s" % (what, t))
    (balloon, pump, band, candle, over1, balloon2, water_balloon, band2, over2) = drops

    print("first half")
    check.at("take an air pupm.ogg (balloon placed)", effect("take an air pupm.ogg"), balloon)
    check.at("inflate the balloon.ogg (pump placed)", effect("inflate the balloon.ogg"), pump)
    puffs = effects(PUFF)
    check.expect(len(puffs) == 11, "%d puffs of the pump, wanted 6 + 5" % len(puffs))
    if len(puffs) == 11:
        for k in range(1, 6):
            check.at("air puff %d (0.5 s apart)" % (k + 1), puffs[k], puffs[0] + 0.5 * k)
        check.at("rubber band line (2.5 s of frames, 0.5 s of bounce)", effect(TAKE_BAND, puffs[0]), puffs[0] + 3.0)
    check.at("now take a candle.ogg (band + 0.2 s)", effect("now take a candle.ogg", band), band + 0.2)
    check.at("ignite the candle.ogg (candle + 0.2 s)", effect(IGNITE, candle), candle + 0.2)
    lit = effect(FLICKER, candle)
    if check.expect(lit is not None, "the lighter never lit the candle"):
        check.at("lighting pop burst at (329, 473) with the flicker", pop_at(LIGHTING_BURST, lit - 0.1), lit)
        check.at("now place the balloon on the fire.ogg (flicker + 0.5 s)",
                 effect("now place the balloon on the fire.ogg", lit), lit + 0.5)
        check.expect(lit < over1, "the balloon was over the flame before the candle was lit")
    check.at("balloon splatt.ogg (over the flame + 0.5 s)", effect(BURST, over1), over1 + 0.5)
    for plist, spot in (("candleoff.plist", (327, 469)), ("Baloon_Blast.plist", (329, 528))):
        found = [p for p in particles if p["file"] == plist]
        check.expect(len(found) == 1 and replay.near(found[0], spot), "%s: %s" % (plist, [(p["x"], p["y"]) for p in found]))
        check.at(plist, found[0]["t"] if found else None, over1 + 0.5)
    check.at("the balloon gets burst.ogg", effect("the balloon gets burst.ogg", over1), over1 + 0.5)

    print("second half")
    check.expect(balloon2 >= over1 + 1.5 - 1e-9, "second balloon placed before its button rose")
    poured = effect(POUR, balloon2)
    if check.expect(poured is not None, "the jug never poured"):
        check.at("pour pop burst at (492, 379) (pour + 0.5 s)", pop_at(POUR_BURST, poured), poured + 0.5)
        check.expect(poured < water_balloon, "the water balloon landed before the jug poured")
    check.at("inflate the balloon that has water.ogg", effect("inflate the balloon that has water.ogg", water_balloon),
             water_balloon)
    if len(puffs) == 11:
        for k in range(7, 11):
            check.at("water puff %d (0.5 s apart)" % (k - 5), puffs[k], puffs[6] + 0.5 * (k - 6))
        check.at("second rubber band line", effect(TAKE_BAND, puffs[6]), puffs[6] + 3.0)
    check.at("ignite the candle.ogg (second band + 0.2 s)", effect(IGNITE, band2), band2 + 0.2)
    relit = effect(FLICKER, band2)
    if check.expect(relit is not None, "the lighter never relit the candle"):
        check.at("relighting pop burst at (329, 473)", pop_at(LIGHTING_BURST, relit - 0.1), relit)
        check.at("now place the balloon on the candle.ogg (flicker + 0.0 s)",
                 effect("now place the balloon on the candle.ogg", relit), relit)
    check.expect(effect(BURST, over2) is None, "the water balloon burst")
    check.at("observe carefully.ogg (over the flame + 0.5 s)", effect("observe carefully.ogg", over2), over2 + 0.5)

    done = over2 + 0.5 + 1.46 + 2.37
    print("completion, from Game_Complete at %.3f s" % done)
    check.at("completion burst sound (+ 0.2 s)", effect(COMPLETION_BURST, over2), done + 0.2)
    complete = [p for p in particles if p["file"] == "Complete_Particle.plist"]
    check.expect(len(complete) == 1 and replay.near(complete[0], (512, 768)),
                 "completion burst: %s" % [(p["x"], p["y"]) for p in complete])
    photo = screen("ConclusionPopup", over2)
    check.at("Take_Photo: conclusion popup (+ 2.0 s)", photo, done + 2.0)
    late = [e for e in sfx if e["file"] in (PICK, DROP, POP, PUFF) and done < e["t"] < (photo or 1e9)]
    check.expect(not late, "touches answered after the completion: %s" % [(e["t"], e["file"]) for e in late])
    if photo is not None:
        voice = first(lambda e: e["ev"] == "music" and e["file"] == "last sentence2.ogg", photo)
        check.expect(voice is not None, "no conclusion voice")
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
