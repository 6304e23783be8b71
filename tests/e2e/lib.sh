# Shared by the end-to-end scripts (sourced, not run): the tool check, a temporary folder removed at
# exit, failure counting, a virtual X server of our own, the program started and ended by its own id,
# window waits, pixel counts and image comparisons.
# shellcheck shell=bash

E2E_TMP=""
XVFB_PID=""
APP_PID=""
APP_RC=""
FAILURES=0

# Skips the whole script when a tool it needs is not installed: exit 77, which the test's
# SKIP_RETURN_CODE makes ctest report as skipped rather than passed.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "skipped: $tool is not installed (scripts/install-deps --test installs it)"
            exit 77
        fi
    done
}

# The program runs under timeout, which makes itself the leader of a process group of its own, so the
# group id is the recorded pid: killing that group ends the timeout and the program and nothing else.
kill_app() {
    [ -n "$APP_PID" ] || return 0
    kill -KILL -- "-$APP_PID" 2>/dev/null || kill -KILL "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
    APP_PID=""
}

e2e_cleanup() {
    kill_app
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
}

# Sets TMP to a fresh folder and removes it, the program and the X server at exit; makes the path
# of the program (APP) absolute, as it runs in a folder of its own.
e2e_init() {
    APP=$(readlink -f "$APP")
    TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorvex_e2e.XXXXXX")
    E2E_TMP=$TMP
    trap e2e_cleanup EXIT
}

fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}

# Exit status of the script: 1 when a check failed.
finish() {
    if [ "$FAILURES" -ne 0 ]; then
        echo "$FAILURES check(s) failed"
        exit 1
    fi
    echo "passed"
    exit 0
}

# xvfb_start [WIDTHxHEIGHT]: Xvfb (a 1280x1024 screen unless told) picks a free display number itself
# and writes it to the descriptor; no lock-file races. Then GTK is kept off the real home and away from
# a session bus it would warn about.
xvfb_start() {
    exec 5>"$TMP/displayfd"
    Xvfb -displayfd 5 -screen 0 "${1:-1280x1024}x24" -nolisten tcp >"$TMP/xvfb.log" 2>&1 &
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
    export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 HOME="$TMP/home" XDG_DATA_HOME="$TMP/home/.local/share"
    mkdir -p "$XDG_DATA_HOME"
}

# start_app NAME [OPTION...]: the program in the background in $TMP/run (its working folder), stdout
# and stderr in $TMP/NAME.out and $TMP/NAME.err, killed after 60 s at the latest.
start_app() {
    local name=$1
    shift
    mkdir -p "$TMP/run"
    (cd "$TMP/run" && exec timeout -k 5 60 "$APP" "$@") >"$TMP/$name.out" 2>"$TMP/$name.err" &
    APP_PID=$!
}

# wait_app [SECONDS]: waits for the program to end; APP_RC is its exit code, or "running" (and the
# program is killed) when it did not end in time.
wait_app() {
    for _ in $(seq $((${1:-10} * 10))); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$APP_PID" 2>/dev/null; then
        kill_app
        APP_RC=running
        return 1
    fi
    wait "$APP_PID"
    APP_RC=$?
    APP_PID=""
    [ "$APP_RC" -eq 0 ]
}

# The id of the first visible window whose name matches the pattern, once one is there.
wait_window() { timeout "${2:-10}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }

# start_window NAME [OPTION...]: start_app, then WIN is the window titled $TITLE, focused; the script ends
# failing, with the program's stderr, when no window appears.
start_window() {
    start_app "$@"
    WIN=$(wait_window "^$TITLE\$" 15)
    if [ -z "$WIN" ]; then
        cat "$TMP/$1.err"
        echo "FAIL: no window titled '$TITLE' appeared"
        exit 1
    fi
    xdotool windowfocus --sync "$WIN"
}

# Succeeds once no visible window matches the pattern (within SECONDS, default 10).
wait_gone() {
    for _ in $(seq $((${2:-10} * 10))); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# "r,g,b" of pixel (x, y).
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

# How many pixels of the rectangle WxH+X+Y of the image have exactly the colour "rgb(r,g,b)".
count_in_rect() {
    convert "$1" -crop "$2" +repage -alpha off -fill black +opaque "$3" -fill white -opaque "$3" \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Pixels in which two images differ (0 when equal; compare's complaint when one cannot be read).
differing() { compare -metric AE "$1" "$2" null: 2>&1; }

# expect_same IMAGE IMAGE WHAT: a failed check unless the two are equal pixel for pixel.
expect_same() {
    local n
    n=$(differing "$1" "$2")
    [ "$n" = "0" ] || fail "$3: $n pixels differ"
}

# How many pixels of the frame (client rows 30..629) have exactly the colour "rgb(r,g,b)".
count_in_frame() { count_in_rect "$1" 900x600+0+30 "$2"; }
