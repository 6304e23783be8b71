#!/usr/bin/env bash
# The viewer's handling in a real window under a virtual X server: a drag turns the mesh, the wheel
# zooms, H draws the key overlay (and the start hint shows for its first seconds) over the window's
# picture only, P saves the client area as drawn; a window at twice the size shows the picture scaled
# and maps the pointer back, so a panel press picks the node it picks at the normal size.
# Usage: handling_test.sh PROGRAM
set -uo pipefail

APP=${1:?usage: handling_test.sh PROGRAM}
TITLE='Quorvex SSE2'
CYAN='rgb(0,255,255)'

# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool import convert compare
e2e_init

# drag X1 Y1 X2 Y2: the left button pressed at one point of the window, moved to the other, let go.
drag() {
    xdotool mousemove --window "$WIN" "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    xdotool mousemove --window "$WIN" "$3" "$4"
    sleep 0.2
    xdotool mouseup 1
    sleep 0.3
}

# Screenshots of headless runs with the same seed and script, to compare P's pictures with.
headless_shot() { # name script-text
    printf '%b' "$2" >"$TMP/$1.events"
    timeout -k 5 60 "$APP" --headless --scene emblem --mode 2 --seed 1 --frames 8 \
        --events "$TMP/$1.events" --screenshot "$TMP/$1.png" >/dev/null 2>&1 || fail "the headless run $1 failed"
}

xvfb_start 2000x1400

# --- At the normal size: turn, wheel, hint, overlay, P.
start_window app --scene emblem --mode 2 --seed 1 --window-scale 1
# The start hint "H: keys" is a white box at the caption strip's right end. The window may be mapped
# before its first picture is shown, so look again for a few seconds (the hint stays for five).
for _ in $(seq 30); do
    import -window "$WIN" "$TMP/start.png"
    hint=$(count_in_rect "$TMP/start.png" 60x18+830+10 "rgb(255,255,255)")
    [ "${hint:-0}" -gt 200 ] && break
    sleep 0.1
done
[ "${hint:-0}" -gt 200 ] || fail "the start hint shows $hint white pixels at the strip's right end"

xdotool key F11 r # still, at angle 0
sleep 0.3
drag 400 300 430 300 # 30 pixels right: rotationY 10
xdotool key p
sleep 0.3
xdotool click 4 # one notch up: F3's zoom
sleep 0.3
xdotool key p
sleep 0.3
xdotool key h
sleep 0.3
import -window "$WIN" "$TMP/overlay.png"
xdotool key p
sleep 0.5

# The overlay: white text over a darkened box where the frame was, in the window only.
convert "$TMP/overlay.png" -crop 500x300+20+40 +repage "$TMP/overlay-box.png"
white=$(count_in_rect "$TMP/overlay-box.png" 500x300+0+0 "rgb(255,255,255)")
[ "${white:-0}" -gt 500 ] || fail "the overlay shows only $white white text pixels"
[ -f "$TMP/run/quorvex-0003.png" ] && expect_same "$TMP/run/quorvex-0002.png" "$TMP/run/quorvex-0003.png" \
    "P with the overlay on against P without it"

# After its five seconds the hint is gone (the overlay is off again, the picture still).
xdotool key h
sleep 5
import -window "$WIN" "$TMP/later.png"
hint=$(count_in_rect "$TMP/later.png" 60x18+830+10 "rgb(255,255,255)")
[ "${hint:-1}" -eq 0 ] || fail "after five seconds the hint still shows $hint white pixels"

xdotool key Escape
wait_app 10 || { cat "$TMP/app.err"; fail "after Escape the exit code is $APP_RC, expected 0"; }
grep -q "^quorvex: saved the picture to $TMP/run/quorvex-0001.png\$" "$TMP/app.out" ||
    fail "P did not say where it saved: $(cat "$TMP/app.out")"

headless_shot turned 'key F11\nkey R\nldown 400 300\nmove 430 300\nlup 430 300\n'
headless_shot zoomed 'key F11\nkey R\nldown 400 300\nmove 430 300\nlup 430 300\nwheel 1\n'
for n in 1 2 3; do
    [ -f "$TMP/run/quorvex-000$n.png" ] || fail "P's picture quorvex-000$n.png is missing"
done
[ -f "$TMP/run/quorvex-0001.png" ] && expect_same "$TMP/run/quorvex-0001.png" "$TMP/turned.png" \
    "the window's picture after the drag against the scripted one"
[ -f "$TMP/run/quorvex-0002.png" ] && expect_same "$TMP/run/quorvex-0002.png" "$TMP/zoomed.png" \
    "the window's picture after a wheel notch against the scripted one"

# --- Twice the size: the picture scaled, the pointer mapped back.
rm -f "$TMP"/run/quorvex-*.png
start_window big --scene lathe --mode 1 --seed 3 --window-scale 2
xdotool key F11
sleep 0.5
size=$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p')
[ "$size" = "1800x1260" ] || fail "the window at scale 2 is $size, expected 1800x1260"

# Axis node 253's marker covers client columns 510..514, rows 243..247: window (1020..1029, 486..495).
drag 1024 490 1400 800 # to client (700, 400)
xdotool key p
sleep 0.5
import -window "$WIN" "$TMP/big.png"
if [ -f "$TMP/run/quorvex-0001.png" ]; then
    n=$(count_in_rect "$TMP/run/quorvex-0001.png" 5x5+695+398 "$CYAN")
    [ "${n:-0}" -ge 10 ] || fail "at scale 2 the dropped node's marker shows $n cyan pixels, expected 10 or more"
    # The window shows each client pixel as a 2 x 2 block (the frame rows; the strip holds the hint).
    convert "$TMP/big.png" -sample 50% -crop 900x600+0+30 +repage "$TMP/big-half.png"
    convert "$TMP/run/quorvex-0001.png" -crop 900x600+0+30 +repage "$TMP/big-client.png"
    expect_same "$TMP/big-half.png" "$TMP/big-client.png" "the window at scale 2 halved against P's picture"
else
    fail "P saved nothing at scale 2"
fi

# A larger window keeps the scale 2 picture centred on black bars; presses map through the offset.
xdotool windowsize "$WIN" 2000 1400
sleep 0.5
import -window "$WIN" "$TMP/bars.png"
bar=$(count_in_rect "$TMP/bars.png" 100x1400+0+0 "rgb(0,0,0)")
[ "${bar:-0}" -eq 140000 ] || fail "the left bar of the larger window has only $bar black pixels"
drag 50 700 1494 870    # pressed on the bar: no node, though let go over the dropped marker
drag 1494 870 1300 1070 # the marker at client (697, 400) to client (600, 500)
xdotool key p
sleep 0.5
if [ -f "$TMP/run/quorvex-0002.png" ]; then
    n=$(count_in_rect "$TMP/run/quorvex-0002.png" 5x5+595+498 "$CYAN")
    [ "${n:-0}" -ge 10 ] || fail "in the larger window the node was not dropped at client (600, 500): $n cyan pixels"
else
    fail "P saved nothing in the larger window"
fi
xdotool key Escape
wait_app 10 || { cat "$TMP/big.err"; fail "after Escape the exit code is $APP_RC, expected 0"; }
finish
