#!/usr/bin/env bash
# The window host leaves cleanly, as the sanitizer build checks at exit (leaks, memory faults):
#   - played through the menu into level 1, stopped a while (SIGSTOP) and continued, then its
#     window closed as a window manager closes it: status 0, no sanitizer report;
#   - ended by SIGTERM on the main menu: status 0, no sanitizer report.
# The level's class comes from the headless driver's own dump of --level 1.
set -uo pipefail
exe=$1; close=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$exe" --headless --level 1 --config-dir "$work/h" --dump "0.1:$work/level1.json" 2>/dev/null ||
    fail "the headless driver did not open level 1"
level=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["children"][0]["type"])' "$work/level1.json")
echo "level 1 is $level"

xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$exe" "$close" "$work" "$(dirname "$0")/window_helpers.sh" >"$work/x.log" 2>&1 <<'INNER'
exe=$1; close=$2; work=$3
source "$4"
# Design point (x, y from the bottom) of the 1024 x 768 window.
tap() { xdotool mousemove "$1" $((768 - $2)) mousedown 1 sleep 0.05 mouseup 1; }

"$exe" --window 1024x768 --config-dir "$work/play" --trace "$work/play.jsonl" 2>"$work/play.err" &
pid=$!
if id=$(window_of); then
    sleep 4; tap 645 280          # main menu: play
    sleep 3; tap 506 458          # level selection: the centred card, level 1
    sleep 14                      # its instruction, then the experiment
    kill -STOP "$pid"; sleep 3; kill -CONT "$pid"
    sleep 1; tap 142 184; sleep 1 # played on: a tool of the panel
    "$close" "$id" || echo "close_window failed"
fi
ended "$pid" 60; echo "closed window: $result"
kill -9 "$pid" 2>/dev/null

"$exe" --window 1024x768 --config-dir "$work/term" 2>"$work/term.err" &
pid=$!
window_of >/dev/null && sleep 4
kill -TERM "$pid"
ended "$pid" 60; echo "SIGTERM: $result"
kill -9 "$pid" 2>/dev/null
INNER
cat "$work/x.log"

reported() { grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: " "$1"; }
grep -q "closed window: 0" "$work/x.log" || fail "closing the window did not end the program with status 0"
grep -q "SIGTERM: 0" "$work/x.log" || fail "SIGTERM did not end the program with status 0"
for run in play term; do
    if reported "$work/$run.err" >/dev/null; then
        fail "$run: a sanitizer report"
        grep -v '^\[log\]' "$work/$run.err" | head -60
    fi
done
scenes=$(grep -o '"ev":"scene","name":"[^"]*"' "$work/play.jsonl" 2>/dev/null | sed 's/.*"name":"//; s/"$//' | tr '\n' ' ')
echo "scenes: $scenes"
case " $scenes " in *" $level "*) ;; *) fail "the clicks did not reach level 1 ($level)" ;; esac
[ "$failures" -eq 0 ] && echo "all checks passed"
exit $((failures > 0))
