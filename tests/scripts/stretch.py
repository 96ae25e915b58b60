#!/usr/bin/env python3
"""Stretches a replay script's times: every `wait` and every `drag`'s duration multiplied by a
factor, so the same playthrough can be played slower (factor 2: half speed) or faster. Taps stay
one frame long. Writes the stretched script to standard output, or to --out.

    tests/scripts/stretch.py 2 tests/scripts/level1.txt > level1-slow.txt
"""
import argparse
import sys


def stretch_line(line, factor):
    """One script line with its time scaled; comments, blank lines and other commands as they are."""
    code, hash_, comment = line.partition("#")
    words = code.split()
    if not words:
        return line
    scaled = None
    if words[0] == "wait" and len(words) == 2:
        scaled = words[:1] + [number(float(words[1]) * factor)]
    elif words[0] == "drag" and len(words) == 6:
        scaled = words[:5] + [number(float(words[5]) * factor)]
    if scaled is None:
        return line
    return " ".join(scaled) + ((" " + hash_ + comment) if hash_ else "")


def number(x):
    """Seconds as the scripts write them: no trailing zeros."""
    text = ("%.6f" % x).rstrip("0").rstrip(".")
    return text or "0"


def stretch(lines, factor):
    return [stretch_line(line.rstrip("\n"), factor) for line in lines]


def duration(lines):
    """Seconds of game time the script takes (waits, drags and the frame each tap holds)."""
    total = 0.0
    for line in lines:
        words = line.partition("#")[0].split()
        if not words:
            continue
        if words[0] == "wait":
            total += float(words[1])
        elif words[0] == "drag":
            total += float(words[5])
        elif words[0] == "tap":
            total += 1.0 / 60
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("factor", type=float, help="2 plays at half speed")
    parser.add_argument("script")
    parser.add_argument("--out", help="file to write (default: standard output)")
    args = parser.parse_args()
    if args.factor <= 0:
        sys.exit("stretch: the factor must be above 0")
    with open(args.script, encoding="utf-8") as f:
        text = "\n".join(stretch(f.readlines(), args.factor)) + "\n"
    if args.out:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
