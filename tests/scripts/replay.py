"""Shared by the replay checkers: runs a script through the headless driver with --trace and
reads the trace back, and checks times against one another within a frame."""
import argparse
import json
import os
import subprocess
import sys
import tempfile

FRAME = 1.0 / 60
# One frame, plus the trace's rounding of times to milliseconds.
TOLERANCE = FRAME + 0.0015


def drive(driver, script, driver_args, workdir):
    """Runs the script file through the headless driver in `workdir` with --trace; returns the
    exit status, standard error and the trace's events (none when it wrote no trace)."""
    trace = os.path.join(workdir, "trace.jsonl")
    cmd = [os.path.abspath(driver), "--headless", "--script", os.path.abspath(script), "--trace", trace] + list(driver_args)
    done = subprocess.run(cmd, cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    events = []
    if os.path.exists(trace):
        with open(trace, encoding="utf-8") as f:
            events = [json.loads(line) for line in f if line.strip()]
    return done.returncode, done.stderr, events


def run(description):
    """Parses --driver/--script and any extra driver options, runs the driver, returns the trace."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--driver", required=True, help="the balloonlab executable")
    parser.add_argument("--script", required=True, help="the replay script")
    parser.add_argument("--keep", help="also copy the trace here")
    args, driver_args = parser.parse_known_args()
    with tempfile.TemporaryDirectory(prefix="bl-replay-") as tmp:
        status, err, events = drive(args.driver, args.script, driver_args, tmp)
        if status != 0:
            sys.exit("driver exited with %d: %s" % (status, err.strip()[-2000:]))
        if args.keep:
            with open(args.keep, "w", encoding="utf-8") as out:
                out.writelines(json.dumps(e) + "\n" for e in events)
    return events


# Where the level-completed screen bursts its stars (window points), the same for every level.
STAR_PLACES = [(371.272949, 387.861938), (523.997437, 429.853058), (667.804932, 388.915771)]


def near(p, spot, tol=0.01):
    """Whether the event's x and y are at `spot`."""
    return abs(p["x"] - spot[0]) <= tol and abs(p["y"] - spot[1]) <= tol


def first_event(events, pred, after=-1.0):
    """The first event at or after `after` that `pred` accepts, or None."""
    for e in events:
        if e["t"] > after - 1e-9 and pred(e):
            return e
    return None


def first(events, pred, after=-1.0):
    """Time of the first event at or after `after` that `pred` accepts, or None."""
    e = first_event(events, pred, after)
    return e["t"] if e else None


def effect(events, name, after=-1.0):
    """Time of the first start of the sound effect `name` at or after `after`, or None."""
    return first(events, lambda e: e["ev"] == "sfx" and e["file"] == name, after)


def finders(events):
    """`first(pred, after)` and `effect(name, after)` over one trace, as the checkers use them."""
    return (lambda pred, after=-1.0: first(events, pred, after),
            lambda name, after=-1.0: effect(events, name, after))


class Checker:
    """Collects failures instead of stopping at the first, and prints what it measured."""

    def __init__(self):
        self.failures = []

    def expect(self, ok, message):
        if not ok:
            self.failures.append(message)
        return ok

    def at(self, what, got, want):
        """`got` (a time, or None when it never happened) is within a frame of `want`."""
        if got is None:
            return self.expect(False, "%s never happened (wanted at %.3f s)" % (what, want))
        print("  %-58s %8.3f s  (wanted %8.3f, off %+.3f)" % (what, got, want, got - want))
        return self.expect(abs(got - want) <= TOLERANCE,
                           "%s at %.3f s, wanted %.3f s (off by %+.3f s)" % (what, got, want, got - want))

    def finish(self):
        if self.failures:
            print("FAILED:")
            for f in self.failures:
                print("  " + f)
            sys.exit(1)
        print("all checks passed")
