#!/usr/bin/env bash
# The open dialog at start and on O, under its own virtual X server, driven through its location bar:
# a name that does not exist brings the dialog back, a chosen file is shown (the window's frame is
# the same as a headless run of that file) and Escape ends with 0; cancelling ends with 0 and leaves
# no window, and without a session bus no toolkit warning; a file that cannot be opened brings the
# error box titled "Error", and after it the program ends with 0 and the message on stderr; the model
# scene entered by F2 with no file asks with the dialog too, and cancel there keeps the program going;
# a file of vertices without a face is refused with the error box; SIGTERM and SIGINT end the program
# while the dialog is up; O opens another file (an OBJ through the importer, named in the title), and
# one that cannot be shown keeps what was shown.
# Usage: dialog_test.sh PROGRAM
set -uo pipefail

APP=${1:?usage: dialog_test.sh PROGRAM}
TITLE='Quorvex SSE2'
READ_ERROR='Not an 3d object file or read error.'

# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool import convert compare
e2e_init

# Mode 13 (green lines on black) with the model scene first and no MODEL: the program must ask.
ASK=(--mode 13 --seed 1)

# A visible window matching the pattern whose id is not OLD (a fresh one), or nothing after SECONDS.
wait_new_window() { # pattern old seconds
    local id
    for _ in $(seq $(($3 * 10))); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$2" | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# True while the window with this id is visible under a name matching the pattern.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qx "$2"; }

# The dialog does not get the keyboard without a window manager: focus it, then type into its
# location bar (ctrl+L) and press Return. Right after typing, the dialog still checks the name
# (its Open button is insensitive) and ignores Return: give it a moment first.
type_location() { # dialog path
    xdotool windowfocus --sync "$1"
    xdotool key ctrl+l ctrl+a # the bar may still hold an earlier name
    xdotool type --delay 10 "$2"
    sleep 0.5
    xdotool key Return
}

# type_location for a name the dialog is to take: Return again while this dialog stays up.
choose_in() { # dialog path
    type_location "$1" "$2"
    for _ in 1 2 3; do
        wait_gone_id '^Open$' "$1" 2 && return 0
        xdotool windowfocus --sync "$1" 2>/dev/null && xdotool key Return
    done
    wait_gone_id '^Open$' "$1" 2
}

# Succeeds once the window with this id is no longer visible (within SECONDS).
wait_gone_id() { # pattern id seconds
    for _ in $(seq $(($3 * 10))); do
        visible "$1" "$2" || return 0
        sleep 0.1
    done
    return 1
}

# Presses KEY at the window until no visible window matches the pattern, at most TRIES times, waiting
# SECONDS after each (a first Escape may only close the location bar's completion).
dismiss() { # pattern key tries seconds
    local id
    for _ in $(seq "$3"); do
        # Found again on every try: the toolkit may have replaced the window, and a stale id takes no focus.
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -z "$id" ] && return 0
        timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null
        xdotool key "$2" 2>/dev/null
        wait_gone "$1" "$4" && return 0
    done
    return 1
}

# The dialog of a program just started, once it is up and its file list has settled; empty if none.
first_dialog() {
    local id
    id=$(wait_window '^Open$' 15)
    [ -n "$id" ] && sleep 0.5
    echo "$id"
}

# The program's own lines on stderr but its warnings (a missing caption font is one); toolkit noise
# is not counted.
program_errors() { grep '^quorvex: ' "$TMP/$1.err" | grep -v '^quorvex: warning: '; }

# Ends the scenario: the program still running is a failure of its own, not a hang of the script.
expect_exit_zero() { # name what
    wait_app 10 || fail "$2: the exit code is $APP_RC, expected 0 (stderr: $(head -c 2000 "$TMP/$1.err"))"
}

xvfb_start
mkdir -p "$TMP/models"
MODEL="$TMP/models/emblem.3ds"
cp "$(dirname "$0")/../../examples/emblem.3ds" "$MODEL"

# --- 1. A missing name, then the file: the dialog comes back, then the model is shown.
# F11 at the first pass stops the rotation, so from the second frame on every frame is the same, in
# the window and headless.
printf 'key F11\n' >"$TMP/still.events"
(cd "$TMP" && timeout -k 5 60 "$APP" --headless "${ASK[@]}" --events "$TMP/still.events" --frames 5 \
    --screenshot "$TMP/reference.png" "$MODEL") >"$TMP/reference.log" 2>&1 ||
    fail "the headless reference run failed: $(cat "$TMP/reference.log")"
ref_green=$(count_in_frame "$TMP/reference.png" "rgb(0,255,0)" 2>/dev/null)
[ "${ref_green:-0}" -ge 1000 ] || fail "the headless reference shows ${ref_green:-no} green line pixels, expected 1000 or more"

start_app choose "${ASK[@]}" --events "$TMP/still.events" --screenshot "$TMP/choose.png"
DW=$(first_dialog)
if [ -z "$DW" ]; then
    fail "choose: no dialog titled 'Open' appeared (stderr: $(cat "$TMP/choose.err"))"
else
    # Keys that reach the main window while the dialog is up must not act once the model is shown:
    # Space here would turn mode 13 into mode 0, and the frame would differ.
    WIN=$(wait_window "^$TITLE\$" 5)
    [ -n "$WIN" ] && xdotool windowfocus --sync "$WIN" && xdotool key space
    choose_in "$DW" "$TMP/models/missing.3ds"
    DW2=$(wait_new_window '^Open$' "$DW" 10)
    if [ -z "$DW2" ]; then
        fail "choose: after a name that does not exist no new 'Open' dialog came up"
    else
        xdotool search --name '^Error$' >/dev/null 2>&1 && fail "choose: a name that does not exist brought an error box"
        sleep 0.5
        choose_in "$DW2" "$MODEL"
        wait_gone '^Open$' 10 || fail "choose: the dialog is still up after Return on '$MODEL'"
    fi
    # While the model file is shown, the title names it.
    WIN=$(wait_window "^$TITLE - emblem.3ds\$" 5)
    if [ -z "$WIN" ]; then
        fail "choose: no window titled '$TITLE - emblem.3ds' after the dialog ($(xdotool search --name '^Quorvex' getwindowname 2>/dev/null))"
    else
        # The window is presented continuously; a few tries let the first still frame reach it.
        diff=""
        for _ in $(seq 20); do
            sleep 0.25
            import -window "$WIN" "$TMP/window.png" 2>/dev/null || continue
            convert "$TMP/window.png" -crop 900x600+0+30 +repage "$TMP/window-frame.png"
            convert "$TMP/reference.png" -crop 900x600+0+30 +repage "$TMP/reference-frame.png"
            diff=$(differing "$TMP/window-frame.png" "$TMP/reference-frame.png")
            [ "$diff" = "0" ] && break
        done
        green=$(count_in_frame "$TMP/window.png" "rgb(0,255,0)" 2>/dev/null)
        [ "${green:-0}" -ge 1000 ] || fail "choose: the window's frame shows ${green:-no} green line pixels, expected 1000 or more"
        [ "$diff" = "0" ] || fail "choose: the window's frame differs from the headless run in ${diff:-all} pixels"
        xdotool windowfocus --sync "$WIN"
        xdotool key Escape
    fi
    expect_exit_zero choose "choose, then Escape"
    if [ -f "$TMP/choose.png" ]; then
        expect_same "$TMP/choose.png" "$TMP/reference.png" "choose: the screenshot at exit against the headless run"
    else
        fail "choose: --screenshot wrote no file"
    fi
    [ -z "$(program_errors choose)" ] || fail "choose: the program reported: $(program_errors choose)"
fi
kill_app

# --- 2. Cancel, after something was typed into the location bar: exit 0, no window left. From here
# on the toolkit gets no hint from us: with no session bus the program keeps it quiet itself.
unset GSETTINGS_BACKEND NO_AT_BRIDGE DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
start_app cancel "${ASK[@]}"
DW=$(first_dialog)
if [ -z "$DW" ]; then
    fail "cancel: no dialog titled 'Open' appeared (stderr: $(cat "$TMP/cancel.err"))"
else
    xdotool windowfocus --sync "$DW"
    xdotool key ctrl+l
    xdotool type --delay 10 "$TMP/models/emb"
    dismiss '^Open$' Escape 5 1 || fail "cancel: the dialog is still up after five Escapes"
    expect_exit_zero cancel "cancel"
    left=$(xdotool search --name "^($TITLE|Open|Error)\$" 2>/dev/null)
    [ -z "$left" ] || fail "cancel: windows are left after the program ended: $left"
    [ -s "$TMP/cancel.out" ] && fail "cancel: stdout is not empty: $(cat "$TMP/cancel.out")"
    [ -z "$(program_errors cancel)" ] || fail "cancel: the program reported: $(program_errors cancel)"
    noise=$(grep -v '^quorvex: ' "$TMP/cancel.err" | grep -v '^$' | head -3)
    [ -z "$noise" ] || fail "cancel: without a session bus the toolkit still warned: $noise"
fi
kill_app

# --- 3. A folder, then a file that cannot be opened: the folder keeps a dialog up; the file brings
# the error box, and after Return the program ends with 0. Root reads every ordinary file, but nobody
# can open a Unix socket, such as this X server's own.
SOCKET="/tmp/.X11-unix/X${DISPLAY#:}"
start_app unreadable "${ASK[@]}"
DW=$(first_dialog)
if ! [ -S "$SOCKET" ]; then
    fail "unreadable: the X server's socket $SOCKET is missing; nothing to choose that cannot be opened"
elif [ -z "$DW" ]; then
    fail "unreadable: no dialog titled 'Open' appeared (stderr: $(cat "$TMP/unreadable.err"))"
else
    # An empty folder, named without a slash: the location bar has nothing to complete it with.
    mkdir -p "$TMP/folder"
    type_location "$DW" "$TMP/folder"
    sleep 1
    [ -n "$(xdotool search --name '^Error$' 2>/dev/null)" ] && fail "unreadable: a folder brought the error box"
    DW=$(wait_window '^Open$' 5)
    [ -n "$DW" ] || fail "unreadable: after a folder and Return no dialog is up"
    kill -0 "$APP_PID" 2>/dev/null || fail "unreadable: after a folder and Return the program ended"
    sleep 0.5
    choose_in "$DW" "$SOCKET"
    EW=$(wait_window '^Error$' 10)
    if [ -z "$EW" ]; then
        fail "unreadable: no error box titled 'Error' after choosing $SOCKET"
    else
        wait_gone '^Open$' 5 || fail "unreadable: the dialog is still up under the error box"
        dismiss '^Error$' Return 3 2 || fail "unreadable: the error box is still up after three Returns"
    fi
    expect_exit_zero unreadable "the error box dismissed"
    grep -qF "quorvex: $SOCKET: $READ_ERROR (" "$TMP/unreadable.err" ||
        fail "unreadable: stderr lacks 'quorvex: $SOCKET: $READ_ERROR (reason)': $(cat "$TMP/unreadable.err")"
    left=$(xdotool search --name "^($TITLE|Open|Error)\$" 2>/dev/null)
    [ -z "$left" ] || fail "unreadable: windows are left after the program ended: $left"
fi
kill_app

# --- 4. Started in another scene without a MODEL, F2 reaches the empty model scene: the dialog asks
# as at start; cancel keeps the program running with the empty scene, and a later choice is shown.
start_app later --scene sweep --mode 13 --seed 1
WIN=$(wait_window "^$TITLE\$" 15)
if [ -z "$WIN" ]; then
    fail "later: no window titled '$TITLE' appeared (stderr: $(cat "$TMP/later.err"))"
else
    xdotool windowfocus --sync "$WIN"
    xdotool key F2
    DW=$(first_dialog)
    if [ -z "$DW" ]; then
        fail "later: F2 into the model scene brought no dialog titled 'Open'"
    else
        dismiss '^Open$' Escape 3 1 || fail "later: the dialog is still up after three Escapes"
        sleep 0.5
        kill -0 "$APP_PID" 2>/dev/null || fail "later: cancel ended the program"
        # Round the five scenes to the model scene again, and choose the file this time.
        xdotool windowfocus --sync "$WIN"
        xdotool key F2 F2 F2 F2 F2
        DW=$(first_dialog)
        if [ -z "$DW" ]; then
            fail "later: the second visit of the model scene brought no dialog"
        else
            choose_in "$DW" "$MODEL"
            wait_gone '^Open$' 10 || fail "later: the dialog is still up after Return on '$MODEL'"
            green=0
            for _ in $(seq 20); do
                sleep 0.25
                import -window "$WIN" "$TMP/later.png" 2>/dev/null || continue
                green=$(count_in_frame "$TMP/later.png" "rgb(0,255,0)" 2>/dev/null)
                [ "${green:-0}" -ge 1000 ] && break
            done
            [ "${green:-0}" -ge 1000 ] || fail "later: the chosen model is not shown (${green:-no} green line pixels)"
        fi
        xdotool windowfocus --sync "$WIN"
        xdotool key Escape
    fi
    expect_exit_zero later "F2 into the model scene, cancel, choose, then Escape"
    [ -z "$(program_errors later)" ] || fail "later: the program reported: $(program_errors later)"
fi
kill_app

# --- 5. A file of vertices and no face draws nothing: chosen in the dialog it brings the error box as a
# file that cannot be read does, and the program ends with 0, saying why on stderr.
printf 'Tri-mesh, Vertices: 3 Faces: 0\nVertex list:\nVertex 0: X:0 Y:0 Z:0\nVertex 1: X:1 Y:0 Z:0\nVertex 2: X:0 Y:1 Z:0\n' \
    >"$TMP/models/points.asc"
start_app meshless "${ASK[@]}"
DW=$(first_dialog)
if [ -z "$DW" ]; then
    fail "meshless: no dialog titled 'Open' appeared (stderr: $(cat "$TMP/meshless.err"))"
else
    choose_in "$DW" "$TMP/models/points.asc"
    if [ -z "$(wait_window '^Error$' 10)" ]; then
        fail "meshless: no error box titled 'Error' after choosing a file of vertices only"
    else
        dismiss '^Error$' Return 3 2 || fail "meshless: the error box is still up after three Returns"
    fi
    expect_exit_zero meshless "the error box dismissed"
    grep -qF "quorvex: $TMP/models/points.asc: $READ_ERROR (3 vertices and no face: the file holds no mesh)" \
        "$TMP/meshless.err" || fail "meshless: stderr lacks the reason: $(cat "$TMP/meshless.err")"
fi
kill_app

# --- 6. SIGTERM and SIGINT while the dialog is up end the program as they do later: at once, with 0 and
# no window left. (timeout, which runs the program, hands the signal on.)
for sig in TERM INT; do
    start_app "signal-$sig" "${ASK[@]}"
    DW=$(first_dialog)
    if [ -z "$DW" ]; then
        fail "SIG$sig: no dialog titled 'Open' appeared (stderr: $(cat "$TMP/signal-$sig.err"))"
    else
        kill "-$sig" "$APP_PID"
        wait_app 3 || fail "SIG$sig while the dialog is up: the exit code is $APP_RC, expected 0 within 3 s"
        left=$(xdotool search --name "^($TITLE|Open|Error)\$" 2>/dev/null)
        [ -z "$left" ] || fail "SIG$sig: windows are left after the program ended: $left"
    fi
    kill_app
done

# --- 7. O opens another file while a model is shown: an OBJ through the importer replaces it and the
# title names it; a file without faces brings the error box and what was shown stays; Escape ends with 0.
printf 'v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n' >"$TMP/models/quad.obj"
printf 'v 0 0 0\nv 1 0 0\nv 1 1 0\np 1\np 2\np 3\n' >"$TMP/models/points.obj"
start_app open --mode 13 --seed 1 "$MODEL"
WIN=$(wait_window "^$TITLE - emblem.3ds\$" 15)
if [ -z "$WIN" ]; then
    fail "open: no window titled '$TITLE - emblem.3ds' (stderr: $(cat "$TMP/open.err"))"
else
    xdotool windowfocus --sync "$WIN"
    xdotool key o
    DW=$(first_dialog)
    if [ -z "$DW" ]; then
        fail "open: O brought no dialog titled 'Open'"
    else
        choose_in "$DW" "$TMP/models/quad.obj"
        wait_window "^$TITLE - quad.obj\$" 10 >/dev/null ||
            fail "open: after choosing quad.obj the title is '$(xdotool getwindowname "$WIN" 2>/dev/null)'"
        xdotool windowfocus --sync "$WIN"
        xdotool key o
        DW=$(first_dialog)
        if [ -z "$DW" ]; then
            fail "open: the second O brought no dialog"
        else
            choose_in "$DW" "$TMP/models/points.obj"
            EW=$(wait_window '^Error$' 10)
            [ -n "$EW" ] || fail "open: a file of points alone brought no error box"
            dismiss '^Error$' Return 3 2 || fail "open: the error box is still up after three Returns"
            sleep 0.5
            kill -0 "$APP_PID" 2>/dev/null || fail "open: the program ended after the error box"
            [ "$(xdotool getwindowname "$WIN" 2>/dev/null)" = "$TITLE - quad.obj" ] ||
                fail "open: after the error box the title is '$(xdotool getwindowname "$WIN" 2>/dev/null)'"
        fi
    fi
    xdotool windowfocus --sync "$WIN"
    xdotool key Escape
    expect_exit_zero open "O twice, then Escape"
    grep -qF "points.obj: $READ_ERROR (the file holds only points (3), no faces)" "$TMP/open.err" ||
        fail "open: stderr lacks the reason for points.obj: $(cat "$TMP/open.err")"
fi
kill_app

finish
