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
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: ")
SANITIZER_ENV = {
    "ASAN_OPTIONS": "detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1",
    "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1",
    "LSAN_OPTIONS": "report_objects=1",
    # One rasteriser thread per run: the runs go in parallel instead.
    "LP_NUM_THREADS": "1",
}

# After the monkey: the host brings the app back (a backgrounded app gets no back key), then three
# back keys. The instruction popup ignores the back key by design and leaves by itself after 11 s
# (1 s more when a level was just chosen), so the state is dumped after the three keys, and when
# it is that popup the keys are pressed again once it has gone.
EPILOGUE = """\
resume
back
wait 1.5
back
wait 1.5
back
wait 1.5
dump three-backs.json
wait 13
back
wait 1.5
back
wait 1.5
back
wait 1.5
"""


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


def one_run(driver, screen, options, seed, events, window, keep):
    tmp = tempfile.mkdtemp(prefix="bl-monkey-")
    try:
        with open(os.path.join(tmp, "after.txt"), "w") as f:
            f.write(EPILOGUE)
        cmd = [driver, "--headless", "--monkey", str(events), "--seed", str(driver_seed(screen, seed)),
               "--window", window, "--script", "after.txt", "--trace", "trace.jsonl"] + options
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
        result = {"screen": screen, "seed": seed, "events": events, "seconds": seconds,
                  "cpu": usage.ru_utime + usage.ru_stime,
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
        for e in events_seen:
            if e["ev"] == "scene":
                result["scenes"].add(e["name"])
                last_scene = e["name"]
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
            if after_three == "ConclusionPopup":
                # The instruction: the keys again once it has gone.
                if last_scene not in HOME_SCENES:
                    problems.append("three back keys after the instruction popup end at %s" % last_scene)
            else:
                problems.append("three back keys end at %s (the monkey left %s)" % (after_three, scene_at_end))
        if problems:
            result["stderr"] = "\n".join(l for l in done.stderr.splitlines() if not l.startswith("[log]"))[-4000:]
            if keep:
                dest = os.path.join(keep, "%s-seed%d" % (screen, seed))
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


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--driver", required=True)
    p.add_argument("--screens", default=os.path.join(HERE, "monkey_screens.txt"))
    p.add_argument("--only", help="comma-separated screen names from the list")
    p.add_argument("--seeds", default="1,2", help="e.g. 1,2,5 or 1-20")
    p.add_argument("--events", type=int, default=300)
    p.add_argument("--window", default="128x96",
                   help="window size; small by default: software rasterising dominates a run's time")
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
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    if args.leak_check and not leak_check(driver):
        sys.exit(1)
    seeds = parse_seeds(args.seeds)
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(one_run, driver, name, opts, seed, args.events, args.window, args.keep)
                   for name, opts in screens for seed in seeds]
        results = [f.result() for f in futures]
    failures = [r for r in results if r["problems"]]
    for r in failures:
        print("FAIL %s seed %d: %s\n  replay: %s\n%s" % (r["screen"], r["seed"], "; ".join(r["problems"]),
                                                        r["command"], r.get("stderr", "")))
    print("%-8s %5s %7s %7s %7s %6s  %s" % ("screen", "runs", "events", "wall", "cpu", "failed",
                                            "scenes reached (medians of wall and processor seconds)"))
    for name, _ in screens:
        mine = [r for r in results if r["screen"] == name]
        scenes = sorted(set().union(*(r["scenes"] for r in mine)))
        print("%-8s %5d %7d %6.1fs %6.1fs %6d  %d: %s" % (name, len(mine), sum(r["events"] for r in mine),
                                                   statistics.median(r["seconds"] for r in mine),
                                                   statistics.median(r["cpu"] for r in mine),
                                                   sum(1 for r in mine if r["problems"]), len(scenes), " ".join(scenes)))
    all_screens = sorted(set().union(*(r["screens"] for r in results)) - {None})
    print("screens announced: %d: %s" % (len(all_screens), " ".join(all_screens)))
    print("%d runs, %d events, %d failed, %.0f s" % (len(results), sum(r["events"] for r in results), len(failures),
                                                    time.monotonic() - started))
    if args.json:
        with open(args.json, "w") as f:
            json.dump([dict(r, scenes=sorted(r["scenes"]), screens=sorted(x for x in r["screens"] if x))
                       for r in results], f, indent=1)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
