"""Stars a quick child can earn: a level's replay script played as written (quick) earns three
stars, and the same script at half speed (slow, every wait and drag twice as long) fewer. Prints
the play time and stars of both, as the level-completed screen logged them."""
import argparse
import os
import re
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402
import stretch  # noqa: E402

RESULT = re.compile(r"Level (\d+) play time ([0-9.]+): (\d) stars")
# After the script ends: the rest of the experiment, its photo, the conclusion and the board.
AFTER_SCRIPT = 25.0


def play(driver, lines, level, workdir, name):
    path = os.path.join(workdir, name + ".txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    until = stretch.duration(lines) + AFTER_SCRIPT
    status, err, events = replay.drive(driver, path, ["--level", str(level), "--until", "%.3f" % until], workdir)
    if status != 0:
        sys.exit("driver exited with %d: %s" % (status, err.strip()[-2000:]))
    for e in events:
        if e["ev"] == "log":
            m = RESULT.match(e["text"])
            if m and int(m.group(1)) == level:
                return float(m.group(2)), int(m.group(3))
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--level", type=int, required=True)
    args = parser.parse_args()
    with open(args.script, encoding="utf-8") as f:
        quick = [line.rstrip("\n") for line in f]
    check = replay.Checker()
    scripts = {"quick": quick, "slow": stretch.stretch(quick, 2)}
    # The two plays at once, each in its own folder (each writes trace.jsonl there).
    with tempfile.TemporaryDirectory(prefix="bl-stars-") as tmp, ThreadPoolExecutor(2) as pool:
        dirs = {speed: os.path.join(tmp, speed) for speed in scripts}
        for d in dirs.values():
            os.mkdir(d)
        runs = {speed: pool.submit(play, args.driver, lines, args.level, dirs[speed], speed)
                for speed, lines in scripts.items()}
        results = {speed: run.result() for speed, run in runs.items()}
    print("| level | script | play | play time (ViewTime) | stars |")
    print("|---|---|---|---|---|")
    for speed, got in results.items():
        if not check.expect(got is not None, "%s: the level-completed screen never came" % speed):
            continue
        print("| %d | %s | %s | %.3f | %d |" % (args.level, os.path.basename(args.script), speed, got[0], got[1]))
    if results["quick"]:
        check.expect(results["quick"][1] == 3, "played quickly: %d stars, wanted 3" % results["quick"][1])
    if results["quick"] and results["slow"]:
        check.expect(results["slow"][1] < results["quick"][1],
                     "half speed earned %d stars, as many as quick" % results["slow"][1])
    check.finish()


if __name__ == "__main__":
    main()
