"""Missing and broken assets: each row takes a copy of the built asset tree with one file removed,
emptied, cut in half or overwritten with garbage, plays the screen that uses it through the
headless driver, and checks that the run ends normally, that exactly one log line names the
broken file (not one per use or per frame, and nothing about any other file), and that the
screen still works: the script's taps and drags still lead where they lead with every file
intact."""
import argparse
import concurrent.futures
import os
import re
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
import replay  # noqa: E402

# What the engine says about an asset it cannot use; the game's own debug lines say other things.
ASSET_LINE = re.compile(r"^(image|sound|music|property list|particles|font) ")

# Ways to break a file.
MODES = {
    "missing": None,
    "empty": lambda data: b"",
    "truncated": lambda data: data[: len(data) // 2],
    "garbage": lambda data: bytes((i * 131 + 7) % 256 for i in range(len(data))),
    # A particle file that still parses, with its embedded image damaged.
    "bad texture data": lambda data: re.sub(rb"(<key>textureImageData</key>\s*<string>)[^<]*", rb"\1@@not base64@@", data),
}


def level1_playthrough():
    with open(os.path.join(HERE, "..", "scripts", "level1.txt"), encoding="utf-8") as f:
        return f.read()


# Ways through the screens, in design coordinates. Taps land inside both the real image and the
# 64 x 64 placeholder that stands in for a missing one.
MENU = "wait 3.5\n"                                   # splash, then the main menu
TO_LEVELS = MENU + "tap 655 220\nwait 2.5\n"          # play
TO_INSTRUCTION = TO_LEVELS + "tap 506 458\nwait 1.5\n"  # level 1's card
CHOOSE_FRENCH = MENU + "tap 954 532\nwait 1.5\ntap 440 594\nwait 1.5\n"
FIRST_TOOLS = "wait 1.5\ndrag 142 184 251 545 1.0\nwait 0.5\ndrag 336 184 317 458 1.0\nwait 1\n"
SETTINGS_HOME = "wait 1.5\ntap 950 710\nwait 1\ntap 334 458\nwait 1.5\n"
REPLAY = "wait 11\nwait 3\ntap 380 243\nwait 1.5\n"  # after level 1's last step: the board, then replay


def scene(name):
    return {"ev": "scene", "name": name}


def sfx(name):
    return {"ev": "sfx", "file": name}


PLACED = sfx("bottle close...with balloon popUp.ogg")
COMPLETED = {"ev": "host", "method": "sendScreen", "arg": "Nimbrel_LevelCompletedScreen"}

# kind, file, how it is broken, script, driver options, events that must follow in this order.
ROWS = [
    ("image: splash", "Splash_ipad_landscape@Normal.png", "truncated", "wait 1.5\n", [],
     [scene("SplashScreen"), scene("HelloWorld")]),
    ("image: main menu's play button", "mainscreen_play.png", "missing", TO_LEVELS, [],
     [scene("HelloWorld"), scene("LevelScreen")]),
    ("image: main menu background", "mainscreen_bg-ipad.png", "garbage", TO_LEVELS, [],
     [scene("HelloWorld"), scene("LevelScreen")]),
    ("image: language chooser's French button", "Language_1.png", "garbage", CHOOSE_FRENCH, [],
     [scene("HelloWorld"), {"ev": "store", "key": "MyMultiLanguageID", "value": 1}, scene("HelloWorld")]),
    ("image: level screen's level 1 card", "levelscreen_1.png", "truncated", TO_INSTRUCTION, [],
     [scene("LevelScreen"), scene("ConclusionPopup")]),
    ("image: level 1's first tool", "phase8_button1.png", "empty", FIRST_TOOLS, ["--level", "1"],
     [scene("phase8_balloon_blaster"), PLACED, PLACED]),
    ("image: level 1's bench", "Play_Area_Bord_Back_Part.png", "missing", FIRST_TOOLS, ["--level", "1"],
     [scene("phase8_balloon_blaster"), PLACED, PLACED]),
    ("image: instruction popup's board", "StoreInApp_popup2.png", "missing", TO_INSTRUCTION + "wait 11\n", [],
     [scene("ConclusionPopup"), scene("phase8_balloon_blaster")]),
    ("image: settings panel's gear", "Setting_Main.png", "garbage", SETTINGS_HOME, ["--level", "1"],
     [scene("phase8_balloon_blaster"), scene("LevelScreen")]),
    ("image: level-completed replay button", "LevelComplete_repl.png", "missing", level1_playthrough() + REPLAY,
     ["--level", "1"], [scene("phase8_balloon_blaster"), COMPLETED, scene("phase8_balloon_blaster")]),
    ("sound effect: every button's", "other button.ogg", "garbage", TO_LEVELS + "tap 850 150\nwait 1.5\ntap 440 594\nwait 1.5\n",
     [], [scene("LevelScreen"), sfx("other button.ogg"), sfx("other button.ogg"), scene("HelloWorld")]),
    ("sound effect: a voice line (mp3)", "take some pipes and place them as incliened plane.mp3", "empty",
     FIRST_TOOLS, ["--level", "1"], [sfx("take some pipes and place them as incliened plane.mp3"), PLACED, PLACED]),
    ("music: the menu's", "MAIN SCREEN.ogg", "missing", TO_LEVELS + "tap 120 150\nwait 2\n", [],
     [{"ev": "music", "file": "MAIN SCREEN.ogg"}, scene("LevelScreen"), scene("HelloWorld")]),
    ("music: the instruction voice", "first sentence8.ogg", "garbage", TO_INSTRUCTION + "wait 11\n", [],
     [scene("ConclusionPopup"), scene("phase8_balloon_blaster")]),
    ("particles: the pop burst of every step", "pop.plist", "missing", FIRST_TOOLS, ["--level", "1"],
     [PLACED, {"ev": "particle", "file": "pop.plist"}, PLACED, {"ev": "particle", "file": "pop.plist"}]),
    ("particles: the main menu's chimneys", "smoke_frompipe.plist", "truncated", TO_LEVELS, [],
     [scene("HelloWorld"), scene("LevelScreen")]),
    ("particles: the level screen's image", "level_select.plist", "bad texture data", TO_INSTRUCTION, [],
     [scene("LevelScreen"), scene("ConclusionPopup")]),
    ("text table", "MultiLanguage.plist", "missing", TO_INSTRUCTION + "wait 11\n", [],
     [scene("ConclusionPopup"), scene("phase8_balloon_blaster")]),
    ("text table, French", "MultiLanguage.plist", "truncated", TO_INSTRUCTION + "wait 11\n", ["--lang", "fr"],
     [scene("ConclusionPopup"), scene("phase8_balloon_blaster")]),
    ("font: the popup's", "fonts/Cars.ttf", "garbage", TO_INSTRUCTION + "wait 11\n", [],
     [scene("ConclusionPopup"), scene("phase8_balloon_blaster")]),
    ("font: Chinese text's fallback", "fonts/fallback-cjk.ttc", "truncated", TO_INSTRUCTION + "wait 11\n",
     ["--lang", "zh"], [scene("ConclusionPopup"), scene("phase8_balloon_blaster")]),
    ("font: the French level-completed caption's", "fonts/ArialRoundedMTBold.ttf", "missing",
     level1_playthrough() + REPLAY, ["--level", "1", "--lang", "fr"], [COMPLETED, scene("phase8_balloon_blaster")]),
]


def asset_copy(source, dest, broken, mode):
    """The asset tree at `dest`: links to every file of `source` except `broken`, which is absent
    or a file of its own with the broken contents. The built tree itself is never written."""
    for root, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        rel = os.path.relpath(root, source)
        os.makedirs(os.path.join(dest, rel), exist_ok=True)
        for name in files:
            if not name.startswith("."):
                os.symlink(os.path.join(root, name), os.path.join(dest, rel, name))
    target = os.path.join(dest, broken)
    with open(os.path.join(source, broken), "rb") as f:
        data = f.read()
    os.unlink(target)
    if MODES[mode] is not None:
        damaged = MODES[mode](data)
        if damaged == data:
            raise SystemExit("%s: breaking it as %r changed nothing" % (broken, mode))
        with open(target, "wb") as f:
            f.write(damaged)


def follows(events, wanted):
    """The first of `wanted` that the events do not show, in order; None when all are there."""
    i = 0
    for e in events:
        if i < len(wanted) and all(e.get(k) == v for k, v in wanted[i].items()):
            i += 1
    return None if i == len(wanted) else wanted[i]


def play(driver, source, row, intact, window):
    kind, broken, mode, script, options, wanted = row
    failures = []
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="bl-assets-") as tmp:
        assets = os.path.join(tmp, "assets")
        if intact:
            assets = source
        else:
            asset_copy(source, assets, broken, mode)
        path = os.path.join(tmp, "script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        status, err, events = replay.drive(driver, path, ["--assets", assets, "--window", window] + options, tmp)
    took = time.monotonic() - started
    if status != 0:
        failures.append("exit status %d: %s" % (status, err.strip()[-1500:]))
    lines = [e["text"] for e in events if e["ev"] == "log" and ASSET_LINE.match(e["text"])]
    if intact:
        if lines:
            failures.append("%d asset line(s) with every file intact: %s" % (len(lines), lines[:5]))
    elif len(lines) != 1 or os.path.basename(broken) not in lines[0]:
        failures.append("%d asset line(s), wanted one naming %s: %s" % (len(lines), broken, lines[:5]))
    missing = follows(events, wanted)
    if missing is not None:
        failures.append("the screen stopped: never saw %s (scenes: %s)"
                        % (missing, [e["name"] for e in events if e["ev"] == "scene"]))
    return took, lines, failures


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--driver", required=True)
    p.add_argument("--assets", required=True, help="the built asset tree")
    p.add_argument("--jobs", type=int, default=3)
    # Small: the software renderer's cost grows with the pixels, and layout goes through the
    # design canvas, so the same design coordinates hit the same buttons at any size.
    p.add_argument("--window", default="256x192")
    p.add_argument("--only", help="rows whose kind or file contains this")
    p.add_argument("--intact", action="store_true", help="play every row's script with no file broken")
    args = p.parse_args()
    args.assets = os.path.abspath(args.assets)
    rows = [r for r in ROWS if not args.only or args.only in r[0] or args.only in r[1]]
    failed = 0
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(lambda r: play(args.driver, args.assets, r, args.intact, args.window), rows)
        for row, (took, lines, failures) in zip(rows, results):
            kind, broken, mode = row[0], row[1], row[2]
            print("%-48s %-36s %-16s %5.1f s  %s" % (kind, broken, "intact" if args.intact else mode, took,
                                                      "ok" if not failures else "FAILED"))
            if lines:
                print("    " + lines[0])
            for f in failures:
                print("    " + f)
            failed += bool(failures)
    print("%d rows, %d failed, %.1f s" % (len(rows), failed, time.monotonic() - started))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
