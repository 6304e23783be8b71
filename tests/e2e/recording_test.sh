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
# window would wait for input instead of drawing, a pass for each of the few messages it gets. The run
# goes on until thirty passes are recorded, however long the machine takes for them; paced at 10 a
# second it cannot record more than 10 for each second it ran, while drawing freely would record several
# times more. (--frames would not do: a counted run draws every pass, still or not.)
printf 'key F11\n' >"$TMP/still.txt"
mkdir "$TMP/frames"
recorded() { find "$TMP/frames" -name 'pass-*.png' | wc -l; }
started=$(date +%s%N)
start_window app --scene emblem --seed 1 --events "$TMP/still.txt" --record-fps 10 \
    --record "$TMP/frames/pass-%03d.png"
# The overlay comes on once passes 1 and 2 are recorded, the picture still and without it.
for _ in $(seq 300); do
    [ "$(recorded)" -ge 3 ] && break
    sleep 0.1
done
xdotool key h       # the key overlay: shown in the window, not recorded
xdotool key Prior   # Page Up: the recording's rate stays
for _ in $(seq 400); do
    [ "$(recorded)" -ge 30 ] && break
    sleep 0.1
done
xdotool key Escape
wait_app 20 || { cat "$TMP/app.err"; fail "after Escape the exit code is $APP_RC, expected 0"; }
tenths=$((($(date +%s%N) - started) / 100000000))
grep -q "10 passes per second, the recording's rate" "$TMP/app.out" ||
    fail "Page Up changed the recording's rate: $(cat "$TMP/app.out")"

files=$(recorded)
[ "$files" -ge 30 ] || fail "only $files passes recorded of a still picture"
# At most one pass a period from the first, and the one after Escape.
[ "$files" -le $((tenths + 2)) ] || fail "$files passes recorded in $tenths tenths of a second at 10 a second"
# Every recorded pass after the turning stopped is the same picture: no overlay in any of them.
last=$(printf '%03d' $((files - 1)))
for pass in 002 "$last"; do
    expect_same "$TMP/frames/pass-001.png" "$TMP/frames/pass-$pass.png" "pass $pass against pass 1"
done

finish
