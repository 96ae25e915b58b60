"""A child at the screen: the driver's own monkey (--monkey N) from each screen of
monkey_screens.txt, several seeds each, then three back keys. A run passes when the driver ends
normally with no sanitizer report (memory, undefined behaviour, leaks: under the sanitizer
build the runtime reports them and fails the run) and the three back keys reach the level
selection or the main menu. The same seed gives the same run, so a failure is replayed with the
command line this prints."""
import argparse
import concurrent.futures
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
HOME_SCENES = ("LevelScreen", "HelloWorld")
# The runtime prints these for memory and undefined-behaviour faults and for leaks.
# The last: LeakSanitizer's own tracer crashed at exit, so the leak check did not happen.
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: ",
                   "LeakSanitizer has encountered a fatal error")
SANITIZER_ENV = {
    "ASAN_OPTIONS": "detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1",
    "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1",
    "LSAN_OPTIONS": "report_objects=1",
    # One rasteriser thread per run: the runs go in parallel instead.
    "LP_NUM_THREADS": "1",
}

# After the monkey: the host brings the app back (a backgrounded app gets no back key), then three
# back keys, and the screen must be the level selection or the main menu. The instruction popup
# ignores the back key by design and leaves by itself 11 s after it started (12 s after a level
# was chosen), so the keys wait 13 s first: pressed at once, they could all fall on an instruction
# that then left for its experiment just before the screen was looked at, a failure of this
# script rather than of the game.
EPILOGUE = """\
resume
wait 13
back
wait 1.5
back
wait 1.5
back
wait 1.5
dump three-backs.json
"""
# What a run's events count as reaching its screen: from --level, the experiment it opened; from
# launch, the front screens (the instruction is a scene of its own).
FRONT_SCENES = ("SplashScreen", "HelloWorld", "LevelScreen", "ConclusionPopup")
# Window shapes of a budgeted run: the iPad's, the tall phone's (its own layout profile), portrait,
# and a tiny one.
WINDOWS = "1024x768,1136x640,768x1024,128x96"


def read_screens(path):
    screens = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                screens.append((words[0], words[1:]))
    return screens


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            lo, hi = part.split("-")
            seeds += range(int(lo), int(hi) + 1)
        else:
            seeds.append(int(part))
    return seeds


def driver_seed(screen, seed):
    """Each screen gets its own driver seed: with one seed for all, the levels that start on a
    screen with nothing to aim at make the same moves and end up in the same run."""
    return seed * 1000 + zlib.crc32(screen.encode()) % 1000


def layer_of(dump_path):
    """The screen's layer in a dump: the scene's first child."""
    with open(dump_path, encoding="utf-8") as f:
        root = json.load(f)
    children = root.get("children") or []
    return children[0]["type"] if children else root.get("type")


def one_run(driver, screen, options, seed, events, window, keep, stay, draw_every):
    tmp = tempfile.mkdtemp(prefix="bl-monkey-")
    try:
        with open(os.path.join(tmp, "after.txt"), "w") as f:
            f.write(EPILOGUE)
        cmd = [driver, "--headless", "--monkey", str(events), "--seed", str(driver_seed(screen, seed)),
               "--window", window, "--script", "after.txt", "--trace", "trace.jsonl"] + options
        if stay and "--level" in options:
            cmd.append("--monkey-stay")
        if draw_every > 0:
            cmd += ["--draw-every", str(draw_every)]
        env = dict(os.environ)
        for k, v in SANITIZER_ENV.items():
            env.setdefault(k, v)
        start = time.monotonic()
        with open(os.path.join(tmp, "stderr.txt"), "w+", encoding="utf-8", errors="replace") as err:
            child = subprocess.Popen(cmd, cwd=tmp, env=env, stdout=subprocess.DEVNULL, stderr=err)
            # wait4 for the processor time of this run alone (runs go in parallel).
            _, status, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(status)
            err.seek(0)
            done = subprocess.CompletedProcess(cmd, child.returncode, None, err.read())
        seconds = time.monotonic() - start
        result = {"screen": screen, "window": window, "seed": seed, "events": events, "seconds": seconds,
                  "cpu": usage.ru_utime + usage.ru_stime, "reached": 0, "reopened": 0,
                  "command": " ".join(cmd), "problems": [], "scenes": set(), "screens": set(), "sounds": {}}
        problems = result["problems"]
        if done.returncode != 0:
            problems.append("exit status %d" % done.returncode)
        reports = [l for l in done.stderr.splitlines() if any(m in l for m in SANITIZER_MARKS)]
        if reports:
            problems.append("sanitizer: " + reports[0].strip())
        trace = os.path.join(tmp, "trace.jsonl")
        events_seen = []
        if os.path.exists(trace):
            with open(trace, encoding="utf-8") as f:
                events_seen = [json.loads(l) for l in f if l.strip()]
        elif done.returncode == 0:
            problems.append("no trace")
        scene_at_end, last_scene, ended = None, None, False
        target = None if "--level" in options else FRONT_SCENES
        for e in events_seen:
            if e["ev"] == "scene":
                result["scenes"].add(e["name"])
                last_scene = e["name"]
                target = target or (e["name"],)
            elif e["ev"] == "monkey_reached" and e["scene"] in (target or ()):
                result["reached"] += e["events"]
            elif e["ev"] == "monkey_reopen":
                result["reopened"] += 1
            elif e["ev"] == "host" and e.get("method") == "sendScreen":
                result["screens"].add(e.get("arg"))
            elif e["ev"] == "sfx":
                result["sounds"][e["file"]] = result["sounds"].get(e["file"], 0) + 1
            elif e["ev"] == "monkey_end":
                ended, scene_at_end = True, last_scene
        result["monkey_end_scene"] = scene_at_end
        result["last_scene"] = last_scene
        if events_seen and not ended:
            problems.append("the monkey did not finish")
        backs = os.path.join(tmp, "three-backs.json")
        after_three = layer_of(backs) if os.path.exists(backs) else None
        result["after_three_backs"] = after_three
        if ended and after_three not in HOME_SCENES:
            problems.append("three back keys end at %s (the monkey left %s)" % (after_three, scene_at_end))
        if problems:
            result["stderr"] = "\n".join(l for l in done.stderr.splitlines() if not l.startswith("[log]"))[-4000:]
            if keep:
                dest = os.path.join(keep, "%s-%s-seed%d" % (screen, window, seed))
                result["command"] = "cd %s && %s" % (dest, result["command"])
                shutil.rmtree(dest, ignore_errors=True)
                shutil.copytree(tmp, dest)
        return result
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def leak_check(driver):
    """A leak must fail a run: a preloaded library leaks one block, and the run must end with
    LeakSanitizer's report and a failure status."""
    tmp = tempfile.mkdtemp(prefix="bl-leak-")
    try:
        src = os.path.join(tmp, "leak.c")
        with open(src, "w") as f:
            f.write("#include <stdlib.h>\n#include <string.h>\nstatic void *volatile sink;\n"
                    "__attribute__((constructor)) static void leak_once(void) {\n"
                    "  char *p = malloc(4096); memset(p, 1, 4096); sink = p; sink = 0; }\n")
        lib = os.path.join(tmp, "leak.so")
        subprocess.run(["cc", "-shared", "-fPIC", "-O0", src, "-o", lib], check=True)
        asan = subprocess.run(["cc", "-print-file-name=libasan.so"], capture_output=True, text=True).stdout.strip()
        env = dict(os.environ, **SANITIZER_ENV)
        env["LD_PRELOAD"] = "%s %s" % (asan, lib)
        done = subprocess.run([driver, "--headless", "--monkey", "20"], cwd=tmp, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")
        ok = done.returncode != 0 and "ERROR: LeakSanitizer: detected memory leaks" in done.stderr
        print("leak check: a deliberate leak %s (exit %d)" % ("fails the run" if ok else "went UNNOTICED", done.returncode))
        return ok
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def plan(screens, windows, seeds, events, budget):
    """(screen, options, window, seed, events) of every run. With a budget, that many events in
    all, shared out evenly over screens, windows and as many seeds (1, 2, ...) as it takes to keep
    a run near `events`."""
    combos = [(name, opts, window) for name, opts in screens for window in windows]
    if budget is None:
        return [(name, opts, window, seed, events) for name, opts, window in combos for seed in seeds]
    per_combo = -(-budget // (len(combos) * events))
    runs = [(name, opts, window, seed) for seed in range(1, per_combo + 1) for name, opts, window in combos]
    base, extra = divmod(budget, len(runs))
    return [run + (base + (1 if i < extra else 0),) for i, run in enumerate(runs)]


def table(title, keys, results, key_of):
    print("%-9s %5s %8s %8s %6s %6s %6s %7s %7s  %s" % (title, "runs", "events", "reached", "%", "reopen", "failed",
                                                        "wall", "cpu", "scenes (medians of wall and processor seconds)"))
    for key in keys:
        mine = [r for r in results if key_of(r) == key]
        if not mine:
            continue
        events, reached = sum(r["events"] for r in mine), sum(r["reached"] for r in mine)
        scenes = sorted(set().union(*(r["scenes"] for r in mine)))
        print("%-9s %5d %8d %8d %5.1f%% %6d %6d %6.1fs %6.1fs  %d: %s" % (
            key, len(mine), events, reached, 100.0 * reached / max(1, events), sum(r["reopened"] for r in mine),
            sum(1 for r in mine if r["problems"]), statistics.median(r["seconds"] for r in mine),
            statistics.median(r["cpu"] for r in mine), len(scenes), " ".join(scenes)))


def report_failure(r):
    print("FAIL %s %s seed %d: %s\n  replay: %s\n%s" % (r["screen"], r["window"], r["seed"], "; ".join(r["problems"]),
                                                      r["command"], r.get("stderr", "")), flush=True)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--driver", required=True)
    p.add_argument("--screens", default=os.path.join(HERE, "monkey_screens.txt"))
    p.add_argument("--only", help="comma-separated screen names from the list")
    p.add_argument("--seeds", default="1,2", help="e.g. 1,2,5 or 1-20 (with --budget: as many as it takes)")
    p.add_argument("--events", type=int, default=300, help="events a run (with --budget: about)")
    p.add_argument("--budget", type=int, help="events in all, spread over screens, windows and seeds")
    p.add_argument("--window", default="128x96",
                   help="window sizes, comma-separated; small by default: software rasterising dominates a "
                        "run's time (with --budget: %s)" % WINDOWS)
    p.add_argument("--roam", action="store_true",
                   help="let the monkey leave its level (by default it is taken back whenever it has left)")
    p.add_argument("--draw-every", type=int, default=0, help="also fill one frame in this many (the driver's option; default: only screenshots')")
    p.add_argument("--jobs", type=int, default=1)
    p.add_argument("--keep", help="copy the files of failing runs here")
    p.add_argument("--leak-check", action="store_true", help="first prove a leak fails a run (sanitizer build)")
    p.add_argument("--json", help="write every run's figures here")
    args = p.parse_args()
    driver = os.path.abspath(args.driver)
    screens = read_screens(args.screens)
    if args.only:
        wanted = args.only.split(",")
        unknown = [w for w in wanted if w not in dict(screens)]
        if unknown:
            sys.exit("not in %s: %s" % (args.screens, ", ".join(unknown)))
        screens = [s for s in screens if s[0] in wanted]
    windows = (WINDOWS if args.budget and "--window" not in sys.argv else args.window).split(",")
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    if args.leak_check and not leak_check(driver):
        sys.exit(1)
    runs = plan(screens, windows, parse_seeds(args.seeds), max(1, args.events), args.budget)
    print("%d runs of %d to %d events, %d jobs" % (len(runs), min(r[4] for r in runs), max(r[4] for r in runs),
                                                  args.jobs), flush=True)
    started = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(one_run, driver, name, opts, seed, events, window, args.keep, not args.roam,
                               args.draw_every) for name, opts, window, seed, events in runs]
        # As they finish: a long run's log shows its progress and each failure at once.
        step = max(1, len(futures) // 20)
        for f in concurrent.futures.as_completed(futures):
            results.append(f.result())
            if results[-1]["problems"]:
                report_failure(results[-1])
            if len(results) % step == 0 and len(futures) > 20:
                print("%d of %d runs done, %d events, %d failed, %.0f s" % (
                    len(results), len(futures), sum(r["events"] for r in results),
                    sum(1 for r in results if r["problems"]), time.monotonic() - started), flush=True)
    failures = [r for r in results if r["problems"]]
    print("reached: events made on the run's own screen (the level it started in; from launch the front "
          "screens); reopen: times the monkey was taken back into its level")
    table("screen", [name for name, _ in screens], results, lambda r: r["screen"])
    if len(windows) > 1:
        table("window", windows, results, lambda r: r["window"])
    all_screens = sorted(set().union(*(r["screens"] for r in results)) - {None})
    print("screens announced: %d: %s" % (len(all_screens), " ".join(all_screens)))
    print("%d runs, %d events, %d failed, %.0f s" % (len(results), sum(r["events"] for r in results), len(failures),
                                                    time.monotonic() - started))
    for r in failures:
        print("FAILED %s %s seed %d: %s" % (r["screen"], r["window"], r["seed"], "; ".join(r["problems"])))
    if args.json:
        with open(args.json, "w") as f:
            json.dump([dict(r, scenes=sorted(r["scenes"]), screens=sorted(x for x in r["screens"] if x))
                       for r in results], f, indent=1)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
