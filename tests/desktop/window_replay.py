#!/usr/bin/env python3
"""Plays a replay script into the real desktop window on a virtual X display (xdotool moves the
X pointer), with the sound captured by SDL's disk audio driver, and counts the captured samples
at full scale. The window is 1024 x 768 on a screen of that size, so design coordinates are
window pixels with y flipped.

    tests/desktop/window_replay.py --driver build/default/hosts/balloonlab \\
        --script tests/scripts/level1.txt --after 20 --sound /tmp/level1.raw -- --level 1

The capture is the mixer's output as the device gets it: 44.1 kHz stereo, 16-bit integers or
32-bit floats (--format); full scale is |sample| >= 32767 or >= 1.0.
"""
import argparse
import array
import os
import shlex
import subprocess
import sys
import tempfile

FRAME = 1.0 / 60
HEIGHT = 768


def xdotool_commands(script_lines):
    """The script as one xdotool command stream (pointer moves, button presses and sleeps)."""
    out = []

    def at(x, y):
        return "mousemove %d %d" % (round(float(x)), round(HEIGHT - float(y)))

    for line in script_lines:
        words = line.partition("#")[0].split()
        if not words:
            continue
        op = words[0]
        if op == "wait":
            out.append("sleep %s" % words[1])
        elif op == "tap":
            out += [at(words[1], words[2]), "mousedown 1", "sleep %.4f" % FRAME, "mouseup 1"]
        elif op == "drag":
            x1, y1, x2, y2, s = map(float, words[1:6])
            steps = max(1, round(s / FRAME))
            out += [at(x1, y1), "mousedown 1"]
            for i in range(1, steps + 1):
                k = i / steps
                out += ["sleep %.4f" % FRAME, at(x1 + (x2 - x1) * k, y1 + (y2 - y1) * k)]
            out.append("mouseup 1")
        elif op in ("down", "move", "up"):
            out.append(at(words[1], words[2]))
            if op != "move":
                out.append("mousedown 1" if op == "down" else "mouseup 1")
        elif op == "back":
            out.append("key Escape")
        else:
            sys.exit("window_replay: cannot play '%s' in a window" % line.strip())
    return out


def full_scale(path, fmt):
    data = array.array("h" if fmt == "s16" else "f")
    with open(path, "rb") as f:
        raw = f.read()
    raw = raw[: len(raw) - len(raw) % data.itemsize]
    data.frombytes(raw)
    if fmt == "s16":
        clipped = sum(1 for v in data if v >= 32767 or v <= -32768)
        peak = max((abs(v) for v in data), default=0) / 32768.0
    else:
        clipped = sum(1 for v in data if v >= 1.0 or v <= -1.0)
        peak = max((abs(v) for v in data), default=0.0)
    return len(data), clipped, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--sound", required=True, help="where the captured sound goes (raw PCM)")
    parser.add_argument("--format", choices=["s16", "f32"], default="f32", help="the mixer's output format")
    parser.add_argument("--start", type=float, default=1.0, help="seconds before the script starts")
    parser.add_argument("--after", type=float, default=20.0, help="seconds to keep running after the script")
    parser.add_argument("rest", nargs="*", help="balloonlab options (after --)")
    args = parser.parse_args()
    with open(args.script, encoding="utf-8") as f:
        commands = xdotool_commands(f.readlines())
    with tempfile.TemporaryDirectory(prefix="bl-window-") as tmp:
        stream = os.path.join(tmp, "input.xdo")
        with open(stream, "w") as f:
            f.write("\n".join(["sleep %.3f" % args.start] + commands + ["sleep %.3f" % args.after]) + "\n")
        inner = (
            "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=%s %s --window 1024x768 --config-dir %s %s & pid=$!; "
            "xdotool - < %s; kill $pid; wait $pid" % (
                shlex.quote(args.sound), shlex.quote(os.path.abspath(args.driver)), shlex.quote(os.path.join(tmp, "cfg")),
                " ".join(shlex.quote(a) for a in args.rest), shlex.quote(stream)))
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "bash", "-c", inner],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    samples, clipped, peak = full_scale(args.sound, args.format)
    print("%s: %d samples (%.1f s), %d at full scale, peak %.4f of full scale" % (
        args.sound, samples, samples / 2 / 44100.0, clipped, peak))


if __name__ == "__main__":
    main()
