"""Level 9, balancing balloons on a scale: the playthrough's trace holds the five picks with
their sounds, a pop burst 0.2 s after each drop at the step's spot, the voices on time after
each step's close, the cut 1 s after the scissors settle, the completion 3.4 s after the cut
and the photo (the conclusion popup) 2 s after that, then the level-completed board."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

PICK_SOUND = ["drag.ogg", "drag.ogg", "balloon drag.ogg", "balloon drag.ogg", "cut scissors.ogg"]
# Pop bursts: the drop target for the stand and the scale, then each object's own spot.
BURSTS = [(499, 571), (494, 597), (274, 442), (764, 442), (220, 557)]
SETTLE = 1.0  # delay 0.5 s + 0.5 s back-in move, with the pop: then the closing method
CUT = "balloon air release.ogg"


def main():
    events = replay.run(__doc__)
    check = replay.Checker()
    sfx = [e for e in events if e["ev"] == "sfx"]

    first, effect = replay.finders(events)

    start = first(lambda e: e["ev"] == "scene" and e["name"] == "phase9_ballacing_ballon")
    if not check.expect(start is not None, "the balancing experiment never ran"):
        return check.finish()
    check.at("take a stand.ogg (0.5 s after building)", effect("take a stand.ogg"), start + 0.5)

    cut_at = effect(CUT)
    # The level-completed board has bursts of its own: only the experiment's count here.
    bursts = [p for p in events if p["ev"] == "particle" and p["file"] == "pop.plist"
              and (cut_at is None or p["t"] < cut_at)]
    check.expect(len(bursts) == 5, "%d pop bursts, wanted 5" % len(bursts))
    drops = [b["t"] - 0.2 for b in bursts]
    for k, b in enumerate(bursts[:5]):
        check.expect((round(b["x"]), round(b["y"])) == BURSTS[k],
                     "step %d: pop burst at %s, wanted %s" % (k + 1, (b["x"], b["y"]), BURSTS[k]))
    picks = [e["file"] for e in sfx if e["file"] in set(PICK_SOUND)]
    # The scale is picked twice: once let go short, then placed.
    check.expect(picks == PICK_SOUND[:2] + ["drag.ogg"] + PICK_SOUND[2:],
                 "pick sounds %s" % picks)
    if len(drops) == 5:
        check.at("place a measuring scale on it.ogg (stand closed + 1.5 s)",
                 effect("place a measuring scale on it.ogg"), drops[0] + SETTLE + 1.5)
        check.at("tie 2 balloons ... (scale closed + 2 s)",
                 effect("tie 2 balloons on the end of the measuring scale.ogg"), drops[1] + SETTLE + 2.0)
        check.at("with the help of a scissor ... (second balloon closed + 2 s)",
                 effect("with the help of a scissor cut 1 balloon.ogg"), drops[3] + SETTLE + 2.0)
        cut = effect(CUT)
        check.at("the cut (scissors closed + 1 s)", cut, drops[4] + SETTLE + 1.0)
        if cut is not None:
            check.at("you'll see the air going away ... (cut + 2 s)",
                     effect("you'll see the air going away from the balloon.ogg"), cut + 2.0)
            burst = first(lambda e: e["ev"] == "particle" and e["file"] == "Complete_Particle.plist")
            check.at("completion burst (cut + 3.4 s + 1 s)", burst, cut + 3.4 + 1.0)
            photo = first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen"
                          and e["arg"] == "Nimbrel_ConclusionPopup", cut)
            check.at("Take_Photo: conclusion popup (cut + 3.4 s + 2 s)", photo, cut + 3.4 + 2.0)
    board = first(lambda e: e["ev"] == "host" and e["method"] == "sendScreen"
                  and e["arg"] == "Nimbrel_LevelCompletedScreen")
    check.expect(board is not None, "the level-completed board never came")
    check.finish()


if __name__ == "__main__":
    main()
