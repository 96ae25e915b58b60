"""The monkey runner makes a run once more when LeakSanitizer's own tracer crashed at exit, and
only then: a second crash fails the run, and so does a crash that comes with a real report. A
stand-in driver plays each case (it writes the trace and dump of a run that went through)."""
import os
import stat
import sys
import tempfile

import monkey

FAKE = r'''#!/usr/bin/env python3
import json, os, sys
counter = os.path.join(os.environ["FAKE_STATE"], "calls")
calls = int(open(counter).read()) + 1 if os.path.exists(counter) else 1
open(counter, "w").write(str(calls))
with open("trace.jsonl", "w") as f:
    f.write(json.dumps({"t": 0, "f": 0, "ev": "scene", "name": "phase1"}) + "\n")
    f.write(json.dumps({"t": 1, "f": 60, "ev": "monkey_end", "events": 5}) + "\n")
with open("three-backs.json", "w") as f:
    json.dump({"type": "Scene", "children": [{"type": "HelloWorld"}]}, f)
plan = os.environ["FAKE_PLAN"].split(",")
what = plan[min(calls, len(plan)) - 1]
if what == "real":
    sys.stderr.write("==1==ERROR: AddressSanitizer: heap-use-after-free\n")
if what in ("crash", "real"):
    sys.stderr.write("Tracer caught signal 11: addr=0x2058\n==1==LeakSanitizer has encountered a fatal error.\n")
    sys.exit(1)
'''

CASES = [
    # (what each call does, runs made, whether the run passes)
    ("ok", 1, True),
    ("crash,ok", 2, True),
    ("crash,crash", 2, False),
    ("real,ok", 1, False),
]


def main():
    failures = 0
    for plan, calls, passes in CASES:
        with tempfile.TemporaryDirectory(prefix="bl-retry-") as tmp:
            driver = os.path.join(tmp, "driver")
            with open(driver, "w") as f:
                f.write(FAKE)
            os.chmod(driver, os.stat(driver).st_mode | stat.S_IEXEC)
            os.environ.update(FAKE_STATE=tmp, FAKE_PLAN=plan)
            r = monkey.run_once_more_if_the_tracer_crashed(driver, "level1", ["--level", "1"], 1, 5, "128x96",
                                                          None, True, 1)
            made = int(open(os.path.join(tmp, "calls")).read())
        ok = made == calls and (not r["problems"]) == passes
        print("%-12s runs %d, problems %s: %s" % (plan, made, r["problems"] or "none", "ok" if ok else "WRONG"))
        failures += not ok
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
