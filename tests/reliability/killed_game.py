"""The real game killed while it writes its stored settings. A script makes the game's own
writers flush again and again (the launch's two settings, the host's ad notifications, the
host's scale command, the language chooser); the run is killed with SIGKILL after a seeded
random delay, many times. After every kill the settings file must be absent (killed before the
first flush) or a property list holding only values the game writes, beside at most the one
temporary file of the interrupted flush; and a fresh start with the same directory must read
it without complaint, show the language it says, and leave nothing but the file behind."""
import argparse
import concurrent.futures
import os
import plistlib
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
import replay  # noqa: E402

STORE = "UserDefaults.plist"
TEMP = re.compile(re.escape(STORE) + r"\.tmp\.")
LANGUAGE_LINE = re.compile(r"^LanguageID IsLocalAppLanguage (true|false) (-?\d+)$")
ENGLISH = 10  # the language index of the driver's default device language, en

# Language buttons of the chooser (design coordinates): French, Japanese, Hindi.
LANGUAGES = {1: (440, 594), 6: (605, 393), 9: (440, 201)}


def burst(n):
    return "".join("host isAdColonyAdAvailable\nhost AdColonyVideoShown\n" for _ in range(n))


def writes_script():
    out = [burst(40), "wait 3.5\n"]  # the launch flushes in the first frame; the main menu settles
    for lang, (x, y) in LANGUAGES.items():
        out.append("tap 954 532\nwait 1.5\ntap %d %d\nwait 1.2\n" % (x, y))  # the chooser, a language
        out.append(burst(15))
    for percent in (40, 80, 55):
        out.append("scale %d\nwait 0.6\n" % percent)
        out.append(burst(10))
    return "".join(out)


def written_values(events):
    """Every (key, type) the uninterrupted run stored, with the values it stored."""
    values = {}
    for e in events:
        if e["ev"] == "store":
            values.setdefault((e["key"], e["type"]), []).append(e["value"])
    return values


def same_value(kind, a, b):
    if kind == "float":
        return abs(float(a) - float(b)) <= 1e-6 * max(1.0, abs(float(b)))
    return a == b


def check_left(config, allowed):
    """What a kill left in `config`: (what happened, failures)."""
    failures = []
    if not os.path.isdir(config):
        return "no file yet", failures, None  # killed before it made the directory
    names = sorted(os.listdir(config))
    temps = [n for n in names if TEMP.match(n)]
    stray = [n for n in names if n != STORE and n not in temps]
    if stray:
        failures.append("stray files %s" % stray)
    if len(temps) > 1:
        failures.append("%d temporaries piled up: %s" % (len(temps), temps))
    path = os.path.join(config, STORE)
    if not os.path.exists(path):
        return "no file yet", failures, None
    with open(path, "rb") as f:
        data = f.read()
    try:
        stored = plistlib.loads(data)
    except Exception as e:  # noqa: BLE001 - any parse failure is the finding
        return "corrupt", failures + ["does not parse (%s): %r" % (e, data[:200])], None
    if not isinstance(stored, dict) or not stored:
        return "corrupt", failures + ["not a non-empty dictionary: %r" % (stored,)], None
    types = {bool: "bool", int: "int", float: "float"}
    for key, value in stored.items():
        kind = types.get(type(value))
        known = allowed.get((key, kind))
        if known is None:
            failures.append("%s holds a %s the game never stores there: %r" % (key, type(value).__name__, value))
        elif not any(same_value(kind, value, v) for v in known):
            failures.append("%s = %r, never written by the game (it wrote %s)" % (key, value, sorted(set(known))))
    what = "file, temporary beside it" if temps else "file"
    if stored.get("IsLocalAppLanguage") is True and "MyMultiLanguageID" not in stored:
        what = "between the chooser's two flushes"
    return what, failures, stored


def fresh_start(driver, config, stored, window):
    """A launch after the kill: reads the store without complaint and shows the stored language."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="bl-kill-start-") as tmp:
        script = os.path.join(tmp, "wait.txt")
        with open(script, "w") as f:
            f.write("wait 1.2\n")
        status, err, events = replay.drive(driver, script, ["--config-dir", config, "--window", window], tmp)
    if status != 0:
        return ["fresh start exited with %d: %s" % (status, err.strip()[-800:])]
    complaints = [e["text"] for e in events if e["ev"] == "log" and e["text"].startswith("stored settings")]
    if complaints:
        failures.append("fresh start: %s" % complaints)
    shown = [LANGUAGE_LINE.match(e["text"]) for e in events if e["ev"] == "log" and LANGUAGE_LINE.match(e["text"])]
    # A flag without its index (killed between the chooser's two flushes) is no choice.
    chose = bool(stored and stored.get("IsLocalAppLanguage") is True and "MyMultiLanguageID" in stored)
    want = ("true", stored["MyMultiLanguageID"]) if chose else ("false", ENGLISH)
    if not shown or (shown[0].group(1), int(shown[0].group(2))) != want:
        failures.append("fresh start showed %s, the file says %s" % ([m.group(0) for m in shown], want))
    left = sorted(os.listdir(config))
    if left != [STORE]:
        failures.append("after the fresh start the directory holds %s" % left)
    return failures


def trial(driver, script, delay, config, allowed, window):
    """Kills a run after `delay` seconds; returns what it left, the failures, and how long the
    run took when it ended before the kill."""
    proc = subprocess.Popen([os.path.abspath(driver), "--headless", "--config-dir", config, "--window", window,
                             "--script", script], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started = time.monotonic()
    try:
        proc.wait(timeout=delay)
        finished = time.monotonic() - started
    except subprocess.TimeoutExpired:
        finished = None
        proc.send_signal(signal.SIGKILL)
        proc.wait()
    what, failures, stored = check_left(config, allowed)
    if finished is not None:
        what = "ran to the end"
    if what != "corrupt":
        failures += fresh_start(driver, config, stored, window)
    return what, failures, finished


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--driver", required=True)
    p.add_argument("--kills", type=int, default=40)
    p.add_argument("--budget", type=float, default=240, help="seconds; no new kills start after them")
    p.add_argument("--seed", type=int, default=20261222)
    p.add_argument("--jobs", type=int, default=3)
    p.add_argument("--window", default="256x192")
    args = p.parse_args()
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="bl-kill-")
    try:
        script = os.path.join(work, "writes.txt")
        with open(script, "w") as f:
            f.write(writes_script())
        # One uninterrupted run: what the game stores, and how long the script takes.
        config = os.path.join(work, "whole")
        t0 = time.monotonic()
        status, err, events = replay.drive(args.driver, script, ["--config-dir", config, "--window", args.window], work)
        whole = time.monotonic() - t0
        if status != 0:
            sys.exit("the uninterrupted run exited with %d: %s" % (status, err.strip()[-1500:]))
        allowed = written_values(events)
        flushes = sum(1 for e in events if e["ev"] == "store_flush")
        chosen = [e["value"] for e in events if e["ev"] == "store" and e["key"] == "MyMultiLanguageID"]
        if sorted(chosen) != sorted(LANGUAGES):
            sys.exit("the script chose languages %s, wanted %s: the chooser taps missed" % (chosen, sorted(LANGUAGES)))
        print("uninterrupted run: %.2f s, %d flushes, keys %s" % (whole, flushes, sorted(k for k, _ in allowed)))

        rng = random.Random(args.seed)
        plans = []
        for n in range(args.kills):
            # Mostly a first launch; every third trial goes on in the directory of the one before,
            # so a launch after a kill is itself killed.
            reuse = n % 3 == 2
            plans.append((n, rng.randint(0, 1000000) / 1e6, reuse))  # the moment, as a share of a run
        # A run's length, shortened whenever one ends before its kill (runs in parallel on a
        # shared machine are not as long as the measured one).
        length = [whole]
        deadline = time.monotonic() + args.budget

        def run_chain(chain):
            out = []
            config = None
            for n, share, reuse in chain:
                if time.monotonic() > deadline:
                    break
                if not reuse or config is None:
                    config = os.path.join(work, "config-%d" % n)
                delay = round(share * length[0], 6)
                what, failures, took = trial(args.driver, script, delay, config, allowed, args.window)
                if took is not None:
                    length[0] = min(length[0], took)
                out.append((n, delay, what, failures))
            return out

        # Trials that share a directory run in order, in one worker.
        chains = []
        for plan in plans:
            if plan[2] and chains:
                chains[-1].append(plan)
            else:
                chains.append([plan])
        results = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for chain in pool.map(run_chain, chains):
                results += chain
    finally:
        shutil.rmtree(work, ignore_errors=True)

    outcomes = {}
    failed = 0
    for n, delay, what, failures in sorted(results):
        outcomes[what] = outcomes.get(what, 0) + 1
        if failures:
            failed += 1
            print("kill %d after %.6f s (%s):" % (n, delay, what))
            for f in failures:
                print("    " + f)
    print("%d kills at random moments (seed %d): %s" % (len(results), args.seed,
                                                      ", ".join("%d %s" % (c, w) for w, c in sorted(outcomes.items()))))
    print("%d failed, %.1f s" % (failed, time.monotonic() - started))
    if len(results) < min(args.kills, 10):
        print("only %d kills fitted in %.0f s" % (len(results), args.budget))
        failed += 1
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
