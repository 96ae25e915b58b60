"""A child at the screen: seeded random taps, drags, multi-finger touches, back keys, pauses,
surface losses and host commands, through the headless driver. The run must end normally
(under the sanitizers a memory or undefined-behaviour fault ends it otherwise) and keep moving
between scenes; the same seed gives the same run."""
import argparse
import os
import random
import subprocess
import sys
import tempfile


def script(seed, count, low_bias):
    r = random.Random(seed)
    out = []
    for _ in range(count):
        k = r.random()
        # Half the touches land on the tool panel when asked: that is where experiments start.
        x = r.uniform(0, 1024)
        y = r.uniform(0, 260) if low_bias and r.random() < 0.5 else r.uniform(0, 768)
        if k < 0.35:
            out.append("drag %.0f %.0f %.0f %.0f %.2f" % (x, y, r.uniform(0, 1024), r.uniform(0, 768), r.uniform(0.05, 0.9)))
        elif k < 0.60:
            out.append("tap %.0f %.0f" % (x, y))
        elif k < 0.68:
            a = r.randint(0, 3)
            out.append("down %.0f %.0f %d" % (x, y, a))
            out.append("move %.0f %.0f %d" % (x + 20, y + 5, a))
            out.append("down %.0f %.0f %d" % (r.uniform(0, 1024), r.uniform(0, 768), a + 1))
            out.append("wait 0.05")
            out.append(r.choice(["up %.0f %.0f %d" % (x, y, a), "cancel %d" % a]))
            out.append("up 0 0 %d" % (a + 1))
        elif k < 0.72:
            out.append("back")
        elif k < 0.73:
            out.append("pause\nwait 0.3\nresume")
        elif k < 0.74:
            out.append("surface")
        elif k < 0.75:
            out.append("scale %d" % r.randint(-5, 120))
        elif k < 0.76:
            out.append(r.choice(["host isAdColonyAdAvailable", "host AdColonyVideoShown"]))
        else:
            out.append("wait %.2f" % r.uniform(0.05, 1.2))
    return "\n".join(out) + "\n"


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--driver", required=True)
    p.add_argument("--seeds", default="1,2")
    p.add_argument("--events", type=int, default=250)
    p.add_argument("--level", type=int, default=0)
    args = p.parse_args()
    failures = 0
    for seed in [int(s) for s in args.seeds.split(",")]:
        with tempfile.TemporaryDirectory(prefix="bl-monkey-") as tmp:
            path = os.path.join(tmp, "monkey.txt")
            with open(path, "w") as f:
                f.write(script(seed, args.events, args.level != 0))
            trace = os.path.join(tmp, "trace.jsonl")
            cmd = [os.path.abspath(args.driver), "--headless", "--script", path, "--trace", trace, "--seed", str(seed)]
            if args.level:
                cmd += ["--level", str(args.level)]
            done = subprocess.run(cmd, cwd=tmp, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            scenes = 0
            if os.path.exists(trace):
                with open(trace, encoding="utf-8") as t:
                    scenes = sum(1 for line in t if '"ev":"scene"' in line)
            ok = done.returncode == 0 and scenes >= 1
            print("seed %d: exit %d, %d scene changes" % (seed, done.returncode, scenes))
            if not ok:
                failures += 1
                print(done.stderr[-3000:])
    print("%d passed, %d failed" % (len(args.seeds.split(",")) - failures, failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
