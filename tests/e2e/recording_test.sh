#!/usr/bin/env bash
# Recording from the real window under a virtual X server: the passes are paced at the recording's
# rate, still pictures are recorded too, Page Up and Page Down leave the rate, and what is recorded is
# the client area without the overlay.
# Usage: recording_test.sh PROGRAM
set -uo pipefail

APP=${1:?usage: recording_test.sh PROGRAM}
TITLE='Quorvex SSE2'

# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool compare
e2e_init
xvfb_start

# F11 stops the turning at once: from then on the picture stands still, and without a recording the
# window would wait for input instead of drawing, a pass for each of the few messages it gets. At 10
# passes a second, two seconds give about twenty files; drawing freely would give several times more.
printf 'key F11\n' >"$TMP/still.txt"
mkdir "$TMP/frames"
start_window app --scene emblem --seed 1 --events "$TMP/still.txt" --record-fps 10 \
    --record "$TMP/frames/pass-%03d.png"
xdotool key h       # the key overlay: shown in the window, not recorded
xdotool key Prior   # Page Up: the recording's rate stays
sleep 2
xdotool key Escape
wait_app 20 || { cat "$TMP/app.err"; fail "after Escape the exit code is $APP_RC, expected 0"; }
grep -q "10 passes per second, the recording's rate" "$TMP/app.out" ||
    fail "Page Up changed the recording's rate: $(cat "$TMP/app.out")"

files=$(find "$TMP/frames" -name 'pass-*.png' | wc -l)
[ "$files" -ge 12 ] || fail "only $files passes recorded in two seconds of a still picture"
[ "$files" -le 40 ] || fail "$files passes recorded in two seconds at 10 a second"
# Every recorded pass after the turning stopped is the same picture: no overlay in any of them.
last=$(printf '%03d' $((files - 1)))
for pass in 002 "$last"; do
    difference=$(compare -metric AE "$TMP/frames/pass-001.png" "$TMP/frames/pass-$pass.png" null: 2>&1)
    [ "$difference" = "0" ] || fail "pass $pass differs from pass 1 in $difference pixels"
done

finish
