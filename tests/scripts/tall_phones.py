#!/usr/bin/env python3
"""On every tall-phone window the child sees a whole room and every control.

The tall-phone profile moves whole screens 44 points right. For each of the ten window sizes
that set it, the driver opens the main menu, the level selection, the instruction popup and
level 1's bench and dumps the scene; on each dump the screen's background picture must cover
the whole window and every control a child uses there must lie inside it.

    tall_phones.py --driver build/default/hosts/balloonlab
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

SIZES = [(320, 568), (640, 1136), (750, 1334), (960, 1704), (1242, 2208),
         (568, 320), (1136, 640), (1334, 750), (1704, 960), (2208, 1242)]
SHIFT = 44  # raw points the tall-phone profile moves a screen right

# screen: (driver options, seconds to dump at, taps in design points before it, controls that
# must lie inside the window, pictures one of which must cover it)
PLAY, CARD = (645, 280), (506, 458)
SCREENS = {
    "menu": ([], 6.0, [],
             ["mainscreen_play.png", "mainscreen_sound-on.png", "setting_multi.png"],
             ["mainscreen_bg-iphone.png"]),
    "levels": ([], 8.0, [(3.5, PLAY)],
               ["levelscreen_1.png", "levelscreen_next.png", "setting_multi.png", "setting_home.png"],
               ["levelscreen_bg_iphone.png"]),
    "instruction": ([], 9.0, [(3.5, PLAY), (6.0, CARD)], [], ["main_bg_i5.png"]),
    "bench": (["--level", "1"], 3.0, [],
              ["Setting_Main.png", "phase8_button1.png", "phase8_button2.png", "phase8_button3.png"],
              ["main_bg_i5.png"]),
}


def walk(node, out, visible=True):
    visible = visible and node.get("visible", True)
    out.append((node, visible))
    for child in node.get("children", []):
        walk(child, out, visible)


def inside(box, w, h, slack=1.0):
    x, y, bw, bh = box
    return x >= -slack and y >= -slack and x + bw <= w + slack and y + bh <= h + slack


def covers(box, w, h, slack=1.0):
    x, y, bw, bh = box
    return x <= slack and y <= slack and x + bw >= w - slack and y + bh >= h - slack


def script_for(taps, w):
    # Taps are design points; the screen under them sits SHIFT raw points right.
    sx = w / 1024.0
    lines, now = [], 0.0
    for at, (x, y) in taps:
        lines.append(f"wait {at - now:.3f}")
        lines.append(f"tap {(x * sx + SHIFT) / sx:.3f} {y}")
        now = at
    return "\n".join(lines) + "\n"


def check(driver, tmp, size, name):
    w, h = size
    options, at, taps, controls, backgrounds = SCREENS[name]
    dump = os.path.join(tmp, f"{name}_{w}x{h}.json")
    script = os.path.join(tmp, f"{name}_{w}x{h}.txt")
    with open(script, "w") as f:
        f.write(script_for(taps, w))
    run = subprocess.run([driver, "--headless", "--window", f"{w}x{h}", "--script", script,
                          "--until", f"{at + 0.05}", "--dump", f"{at}:{dump}"] + options,
                         capture_output=True, text=True)
    if run.returncode != 0:
        return [f"{w}x{h} {name}: driver exit {run.returncode}: {run.stderr.strip()}"]
    with open(dump) as f:
        nodes = []
        walk(json.load(f), nodes)
    faults = []
    shown = [(n, v) for n, v in nodes if v]
    if not any(n.get("image") in backgrounds and covers(n["bbox"], w, h) for n, _ in shown):
        boxes = [n["bbox"] for n, _ in shown if n.get("image") in backgrounds]
        faults.append(f"{w}x{h} {name}: no {backgrounds} covering the window (boxes {boxes})")
    for image in controls:
        boxes = [n["bbox"] for n, _ in shown if n.get("image") == image and n["type"].startswith("MenuItem")]
        if not boxes:
            faults.append(f"{w}x{h} {name}: {image} not shown")
        elif not any(inside(b, w, h) for b in boxes):
            faults.append(f"{w}x{h} {name}: {image} outside the window: {[round(v) for v in boxes[0]]}")
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", required=True)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(4) as pool:
        jobs = [pool.submit(check, args.driver, tmp, s, n) for s in SIZES for n in SCREENS]
        faults = [f for j in jobs for f in j.result()]
    for f in faults:
        print(f)
    checks = len(SIZES) * len(SCREENS)
    print(f"{checks - len({f.split(':')[0] for f in faults})} passed, {len({f.split(':')[0] for f in faults})} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
