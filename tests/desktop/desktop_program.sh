#!/usr/bin/env bash
# The desktop program behaves like one, on a virtual X display without a window manager:
#   - --fullscreen gives a window of the screen's size at its corner, and the game fills it;
#   - the back key on the main menu quits (status 0), as a back press leaves an Android app;
#   - with no display it says so and exits with an error instead of running unseen;
#   - engine debug lines go to the trace always, to standard error only with --verbose.
set -uo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# No display: a message and a non-zero status, at once.
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$exe" --config-dir "$work/none" 2>"$work/none.err" >/dev/null
status=$?
echo "no display: status $status, said: $(head -c 300 "$work/none.err")"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "without a display the program ran on (status $status)"
grep -q "no display" "$work/none.err" || fail "without a display the program did not say so"

xvfb-run -a -s "-screen 0 1280x720x24" bash -s "$exe" "$work" "$(dirname "$0")/window_helpers.sh" >"$work/x.log" 2>&1 <<'INNER'
exe=$1; work=$2
source "$3"
back_key() { xdotool windowfocus --sync "$1" 2>/dev/null; xdotool key --clearmodifiers Escape; }

# Fullscreen: the window is the screen, and the game's picture reaches its far corner.
"$exe" --fullscreen --config-dir "$work/fs" 2>"$work/fs.err" &
pid=$!
id=$(window_of) || echo "fullscreen: no window"
sleep 3
echo "fullscreen geometry: $(xdotool getwindowgeometry "$id" | tr '\n' ' ')"
import -window root "$work/fs.png"
echo "fullscreen far corner brightness: $(convert "$work/fs.png" -crop 200x150+1080+570 -colorspace Gray -format '%[fx:mean]' info:)"
kill "$pid"; wait "$pid" 2>/dev/null

# Main menu, back key: the program ends by itself, cleanly; quiet on the console without
# --verbose, every debug line in the trace.
"$exe" --config-dir "$work/q" --trace "$work/q.jsonl" 2>"$work/q.err" &
pid=$!
id=$(window_of) && sleep 5 && back_key "$id"
ended "$pid" 10; echo "quiet back key: $result"; echo "quiet stderr: $(head -c 400 "$work/q.err")"
kill "$pid" 2>/dev/null

"$exe" --config-dir "$work/v" --trace "$work/v.jsonl" --verbose 2>"$work/v.err" &
pid=$!
id=$(window_of) && sleep 5 && back_key "$id"
ended "$pid" 10; echo "verbose back key: $result"
kill "$pid" 2>/dev/null
INNER
cat "$work/x.log"

geometry=$(grep "fullscreen geometry" "$work/x.log")
echo "$geometry" | grep -q "Position: 0,0" && echo "$geometry" | grep -q "Geometry: 1280x720" ||
    fail "the fullscreen window is not the 1280x720 screen"
corner=$(sed -n 's/^fullscreen far corner brightness: //p' "$work/x.log")
awk -v m="${corner:-0}" 'BEGIN { exit !(m > 0.1) }' || fail "the game does not reach the fullscreen window's far corner"
grep -q "quiet back key: 0" "$work/x.log" || fail "the back key on the main menu did not quit the program"
grep -q "verbose back key: 0" "$work/x.log" || fail "the back key on the main menu did not quit the verbose program"
grep -q '"method":"getInstance"' "$work/q.jsonl" 2>/dev/null || fail "the trace has no back key left to the host"
for run in q v; do
    logs=$(grep -c '"ev":"log"' "$work/$run.jsonl" 2>/dev/null)
    console=$(grep -c '^\[log\]' "$work/$run.err")
    echo "$run: $logs debug lines in the trace, $console on the console"
    [ "${logs:-0}" -gt 0 ] || fail "$run: no debug lines in the trace"
done
[ "$(grep -c '^\[log\]' "$work/q.err")" -eq 0 ] || fail "debug lines on the console without --verbose"
[ "$(grep -c '^\[log\]' "$work/v.err")" -eq "$(grep -c '"ev":"log"' "$work/v.jsonl")" ] ||
    fail "with --verbose the console does not show every debug line"
[ "$failures" -eq 0 ] && echo "all checks passed"
exit $((failures > 0))
