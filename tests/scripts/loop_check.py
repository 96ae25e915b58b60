"""The whole loop: launch, splash, main menu, play, level 1 on the carousel, its instruction, the
experiment, its conclusion, the level-completed board, replay, back, home. The trace shows each
scene, voice, music change and analytics screen name in order, with the hand-overs on time."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

SCENES = ["SplashScreen", "HelloWorld", "LevelScreen", "ConclusionPopup", "phase8_balloon_blaster",
          "phase8_balloon_blaster", "LevelScreen", "HelloWorld"]
SCREENS = ["SplashScreen", "HelloWorld", "LevelScreen", "ConclusionPopup", "phase8_balloon_blaster",
           "ConclusionPopup", "LevelCompletedScreen", "phase8_balloon_blaster", "LevelScreen", "HelloWorld"]
MENU = "MAIN SCREEN.ogg"


def first(events, pred, after=-1.0):
    for e in events:
        if e["t"] > after and pred(e):
            return e["t"]
    return None


def main():
    events = replay.run(__doc__)
    check = replay.Checker()
    scenes = [e for e in events if e["ev"] == "scene"]
    check.expect([e["name"] for e in scenes] == SCENES, "scenes %s, wanted %s" % ([e["name"] for e in scenes], SCENES))
    screens = [e["arg"] for e in events if e["ev"] == "host" and e["method"] == "sendScreen"]
    check.expect(screens == ["Nimbrel_" + s for s in SCREENS], "analytics screens %s" % screens)
    if len(scenes) != len(SCENES):
        check.finish()
        return

    check.at("main menu after the splash", scenes[1]["t"], 1.0)
    popup = scenes[3]["t"]
    chosen = first(events, lambda e: e["ev"] == "log" and e["text"] == "Level Selected =1")
    check.expect(chosen is not None, "level 1 was never chosen on the carousel")
    if chosen is not None:
        check.at("the instruction a second after the choice", popup, chosen + 1.0)
    check.at("instruction voice", first(events, lambda e: e["ev"] == "music" and e["file"] == "first sentence8.ogg"),
             popup + 2.8)
    check.at("experiment after the instruction", scenes[4]["t"], popup + 11.0)
    check.at("menu music back with the experiment",
             first(events, lambda e: e["ev"] == "music" and e["file"] == MENU, popup), popup + 11.0)
    conclusion = first(events, lambda e: e["ev"] == "host" and e.get("arg") == "Nimbrel_ConclusionPopup", scenes[4]["t"])
    check.expect(conclusion is not None, "no conclusion popup")
    if conclusion is not None:
        check.at("conclusion voice", first(events, lambda e: e["ev"] == "music" and e["file"] == "last sentence8.ogg"),
                 conclusion + 1.8)
        check.at("menu music after the conclusion",
                 first(events, lambda e: e["ev"] == "music" and e["file"] == MENU, conclusion), conclusion + 10.0)
        check.at("level-completed board",
                 first(events, lambda e: e["ev"] == "host" and e.get("arg") == "Nimbrel_LevelCompletedScreen"),
                 conclusion + 11.0)
        stars = first(events, lambda e: e["ev"] == "sfx" and e["file"] == "star rating.ogg", conclusion)
        check.at("star sound", stars, conclusion + 12.1)
    # Replay opens the experiment again with no instruction; back and home walk out.
    instructions = [e for e in events if e["ev"] == "music" and e["file"] == "first sentence8.ogg"]
    check.expect(len(instructions) == 1, "the instruction voice played %d times" % len(instructions))
    check.finish()


if __name__ == "__main__":
    main()
