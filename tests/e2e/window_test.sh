#!/usr/bin/env bash
# The real window under its own virtual X server: it opens, draws, takes keys, quits with 0; and
# without a display the program refuses to start instead of running unseen.
# Usage: window_test.sh PROGRAM
set -uo pipefail

APP=${1:?usage: window_test.sh PROGRAM}
TITLE='Quorvex SSE2'
NO_DISPLAY_MESSAGE='cannot open display (set DISPLAY or use --headless)'

for tool in Xvfb xdotool import convert identify; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed (scripts/install-deps installs it)"
        exit 0
    fi
done

TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorvex_e2e.XXXXXX")
XVFB_PID=""
APP_PID=""
FAILURES=0

cleanup() {
    [ -n "$APP_PID" ] && kill -9 "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$TMP"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}

# Xvfb picks a free display number itself and writes it to the descriptor; no lock-file races.
xvfb_start() {
    exec 5>"$TMP/displayfd"
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 5>&-
    for _ in $(seq 100); do
        [ -s "$TMP/displayfd" ] && break
        sleep 0.05
    done
    if ! [ -s "$TMP/displayfd" ]; then
        cat "$TMP/xvfb.log"
        echo "FAIL: Xvfb did not start"
        exit 1
    fi
    DISPLAY=":$(cat "$TMP/displayfd")"
    export DISPLAY
}

wait_window() { timeout "${2:-10}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }

# "r,g,b" of pixel (x, y).
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

# How many pixels of the frame (client rows 30..629) have exactly the colour "rgb(r,g,b)".
count_in_frame() {
    convert "$1" -crop 900x600+0+30 +repage -alpha off -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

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
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout -k 5 20 "$APP" --scene emblem --mode 13 --seed 1 \
    >"$TMP/nodisplay.out" 2>"$TMP/nodisplay.err"
rc=$?
[ "$rc" -eq 1 ] || fail "without a display the exit code is $rc, expected 1"
grep -qF "$NO_DISPLAY_MESSAGE" "$TMP/nodisplay.err" || fail "without a display stderr lacks '$NO_DISPLAY_MESSAGE': $(cat "$TMP/nodisplay.err")"

# --- The window under Xvfb.
xvfb_start
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 HOME="$TMP/home" XDG_DATA_HOME="$TMP/home/.local/share"
mkdir -p "$XDG_DATA_HOME"

# The dialog toolkit's own tests need a display; here there is one.
TESTS="$(dirname "$APP")/tests/quorvex_tests"
if [ -x "$TESTS" ]; then
    timeout -k 5 60 "$TESTS" --gtest_filter='FileDialog.*' >"$TMP/unit.log" 2>&1 || {
        cat "$TMP/unit.log"
        fail "the dialog toolkit tests failed under Xvfb"
    }
fi

timeout -k 5 60 "$APP" --scene emblem --mode 13 --seed 1 --screenshot "$TMP/shot.png" >"$TMP/app.log" 2>&1 &
APP_PID=$!
WIN=$(wait_window "^$TITLE\$" 15)
if [ -z "$WIN" ]; then
    cat "$TMP/app.log"
    echo "FAIL: no window titled '$TITLE' appeared"
    exit 1
fi
xdotool windowfocus --sync "$WIN"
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
wait "$APP_PID"
rc=$?
APP_PID=""
[ "$rc" -eq 0 ] || { cat "$TMP/app.log"; fail "after Escape the exit code is $rc, expected 0"; }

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

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "passed"
