#!/usr/bin/env bash
# The lathe scene in a real window under a virtual X server: a node dragged with the mouse (press,
# move, release) is shown where it was dropped, and the squeezed frame shows the rebuilt bodies.
# Usage: modeler_test.sh PROGRAM
set -uo pipefail

APP=${1:?usage: modeler_test.sh PROGRAM}
TITLE='Quorvex SSE2'
CYAN='rgb(0,255,255)'

# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool import convert compare
e2e_init

xvfb_start
start_window app --scene lathe --mode 1 --seed 3
xdotool key F11 # the bodies stop turning, so that two screenshots differ only by the drag
sleep 0.5
import -window "$WIN" "$TMP/before.png"

# Axis node 253 starts at panel (15, 15): its marker covers client columns 510..514, rows 243..247.
n=$(count_in_rect "$TMP/before.png" 5x5+510+243 "$CYAN")
[ "${n:-0}" -eq 25 ] || fail "before the drag the axis node's marker shows $n cyan pixels, expected 25"

xdotool mousemove --window "$WIN" 512 245
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool mousemove --window "$WIN" 600 300
sleep 0.2
xdotool mousemove --window "$WIN" 700 400
sleep 0.2
xdotool mouseup 1
sleep 0.5
import -window "$WIN" "$TMP/after.png"

# Dropped at client (700, 400), panel (200, 170): the marker is at columns 695..699, rows 398..402,
# the axis line from (30, 30) crossing at most its upper rows.
n=$(count_in_rect "$TMP/after.png" 5x5+510+243 "$CYAN")
[ "${n:-1}" -eq 0 ] || fail "after the drag $n cyan pixels remain where the node was"
n=$(count_in_rect "$TMP/after.png" 5x5+695+398 "$CYAN")
[ "${n:-0}" -ge 10 ] || fail "after the drag the dropped node's marker shows $n cyan pixels, expected 10 or more"

# The squeezed frame (client columns 0..499 below the caption strip) shows the rebuilt bodies.
convert "$TMP/before.png" -crop 500x600+0+30 +repage "$TMP/before-frame.png"
convert "$TMP/after.png" -crop 500x600+0+30 +repage "$TMP/after-frame.png"
changed=$(differing "$TMP/before-frame.png" "$TMP/after-frame.png")
[ "${changed%%.*}" -gt 1000 ] 2>/dev/null || fail "the frame changed in only '$changed' pixels after the drag"
lit=$(convert "$TMP/after-frame.png" -alpha off -fill white +opaque black -fill black -opaque black \
    -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "${lit:-0}" -gt 1000 ] || fail "the frame shows only ${lit:-0} lit pixels"

xdotool key Escape
wait_app 10 || { cat "$TMP/app.err"; fail "after Escape the exit code is $APP_RC, expected 0"; }
finish
