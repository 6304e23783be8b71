#!/usr/bin/env bash
# The real window under its own virtual X server: it opens, draws, takes keys, quits with 0; and
# without a display the program refuses to start instead of running unseen.
# Usage: window_test.sh PROGRAM UNIT_TESTS
set -uo pipefail

APP=${1:?usage: window_test.sh PROGRAM UNIT_TESTS}
TESTS=${2:?usage: window_test.sh PROGRAM UNIT_TESTS}
TITLE='Quorvex SSE2'
NO_DISPLAY_MESSAGE='quorvex: cannot open a display: DISPLAY is not set (use --headless to run without one)'

# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool import convert identify
e2e_init

expect_pixel() { # image x y expected what
    local got
    got=$(pixel "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "$5: pixel ($2, $3) is $got, expected $4"
}

expect_size() { # image what
    local got
    got=$(convert "$1" -format '%wx%h' info:)
    [ "$got" = "900x630" ] || fail "$2 is $got, expected 900x630"
}

# --- Without a display the program must not fall back to an invisible video driver.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR timeout -k 5 20 "$APP" --scene emblem \
    --mode 13 --seed 1 >"$TMP/nodisplay.out" 2>"$TMP/nodisplay.err"
rc=$?
[ "$rc" -eq 1 ] || fail "without a display the exit code is $rc, expected 1"
# One line, the program's own: no library speaks before it.
[ "$(cat "$TMP/nodisplay.err")" = "$NO_DISPLAY_MESSAGE" ] || fail "without a display stderr is not just '$NO_DISPLAY_MESSAGE': $(cat "$TMP/nodisplay.err")"

# --- The window under Xvfb.
xvfb_start

# The dialog toolkit's own tests need a display; here there is one, so the numeric-locale test must
# run and pass, not skip (the unit test run leaves it to this script).
timeout -k 5 60 "$TESTS" --gtest_filter='FileDialog.*' >"$TMP/unit.log" 2>&1 || {
    cat "$TMP/unit.log"
    fail "the dialog toolkit tests failed under Xvfb"
}
grep -q '^\[       OK \] FileDialog.StartingTheToolkitKeepsTheNumericLocaleC ' "$TMP/unit.log" || {
    cat "$TMP/unit.log"
    fail "the numeric-locale test did not pass under Xvfb"
}

start_window app --scene emblem --mode 13 --seed 1 --screenshot "$TMP/shot.png"
sleep 0.5

# Mode 13 draws green lines on black.
import -window "$WIN" "$TMP/before.png"
expect_size "$TMP/before.png" "the window before Space"
green=$(count_in_frame "$TMP/before.png" "rgb(0,255,0)")
[ "${green:-0}" -gt 0 ] || fail "mode 13 shows no green line pixel"

# Space wraps mode 13 to 0 ("Nodes of object"): the strip is blanked, the caption box redrawn, and
# the frame holds white node pixels and no line any more.
xdotool key space
sleep 0.5
import -window "$WIN" "$TMP/after.png"
expect_size "$TMP/after.png" "the window after Space"
expect_pixel "$TMP/after.png" 600 5 "0,0,0" "the caption strip after Space"
expect_pixel "$TMP/after.png" 250 20 "255,255,255" "the caption box behind the trailing spaces of 'Nodes of object'"
white=$(count_in_frame "$TMP/after.png" "rgb(255,255,255)")
[ "${white:-0}" -gt 0 ] || fail "mode 0 shows no white node pixel"
green=$(count_in_frame "$TMP/after.png" "rgb(0,255,0)")
[ "${green:-1}" -eq 0 ] || fail "mode 0 still shows $green green line pixels"

xdotool key Escape
wait_app 10 || { cat "$TMP/app.err"; fail "after Escape the exit code is $APP_RC, expected 0"; }

# The screenshot option saves an opaque PNG of the client area.
if [ -f "$TMP/shot.png" ]; then
    expect_size "$TMP/shot.png" "the screenshot"
    channels=$(identify -format '%[channels]' "$TMP/shot.png" 2>/dev/null)
    case "$channels" in
    *a*) fail "the screenshot has an alpha channel ($channels)" ;;
    esac
else
    fail "--screenshot wrote no file"
fi

finish
