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


def run(description):
    """Parses --driver/--script and any extra driver options, runs the driver, returns the trace."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--driver", required=True, help="the balloonlab executable")
    parser.add_argument("--script", required=True, help="the replay script")
    parser.add_argument("--keep", help="also copy the trace here")
    args, driver_args = parser.parse_known_args()
    with tempfile.TemporaryDirectory(prefix="bl-replay-") as tmp:
        trace = os.path.join(tmp, "trace.jsonl")
        cmd = [os.path.abspath(args.driver), "--headless", "--script", os.path.abspath(args.script),
               "--trace", trace] + driver_args
        done = subprocess.run(cmd, cwd=tmp, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit("driver exited with %d: %s" % (done.returncode, done.stderr.strip()[-2000:]))
        with open(trace, encoding="utf-8") as f:
            events = [json.loads(line) for line in f if line.strip()]
        if args.keep:
            with open(args.keep, "w", encoding="utf-8") as out:
                out.writelines(json.dumps(e) + "\n" for e in events)
    return events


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
