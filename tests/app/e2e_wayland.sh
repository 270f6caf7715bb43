#!/usr/bin/env bash
# A Wayland session: weston nested in the test display (its X11 backend takes the test
# display's keyboard and mouse), with XWayland. The program, started as a Wayland desktop
# starts it, runs on XWayland (xcb): F7 switches Z control while an X client (xev, standing in
# for the game) has the focus, and the keys reach it. QT_QPA_PLATFORM=wayland is the user's
# choice: said in one line, and the program runs on. With no X display it says so in one
# line, in a box on Wayland, and ends; with no display at all, on stderr only.
# Usage (under scripts/xrun): e2e_wayland.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

readonly SOCKET=vistrel-wayland
weston_log=$E2E_DIR/weston.log
x_spawn weston --backend=x11-backend.so --xwayland --socket="$SOCKET" --width=800 --height=600 \
    --idle-time=0 --log="$weston_log"
weston_pid=$X_PID
# weston ends its own clients (XWayland, its shell) when it is asked to end; should it be
# killed instead, they are ended here by PID.
trap 'children=$(ps -o pid= --ppid "$weston_pid" 2>/dev/null || true); x_cleanup
    [ -z "$children" ] || kill -KILL $children 2>/dev/null; exec 7>&- 2>/dev/null; rm -rf "$E2E_DIR"' EXIT
deadline=$(_x_deadline $X_TIMEOUT)
until grep -q 'xserver listening on display' "$weston_log" 2>/dev/null; do
    _x_in_time "$deadline" || x_fail "weston did not start XWayland: $(tail -n 5 "$weston_log")"
    sleep 0.05
done
XW=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$weston_log" | head -n 1)
# Its window has a class but no old-style name.
until weston_win=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n 1) &&
    [ -n "$weston_win" ]; do
    _x_in_time "$deadline" || x_fail "no weston window"
    sleep 0.05
done
xdotool windowactivate "$weston_win" 2>/dev/null || true
x_wait_active "$weston_win"

# on_xw COMMAND...: runs it as a client of XWayland.
on_xw() { DISPLAY=$XW "$@"; }
# A Wayland session's environment, Qt left to choose.
session=(env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=$SOCKET XDG_SESSION_TYPE=wayland)
# visible_on_xw TITLE: the id of a visible XWayland window of that title, if any.
visible_on_xw() { on_xw xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
shown_on_xw() { [ -n "$(visible_on_xw "$1")" ]; }
wait_on_xw() { x_wait_until "no window \"$1\" on XWayland" shown_on_xw "$1"; }

# --- The program on XWayland. Mode "3" and a Zmax that a full lean passes: six F11. No Z
# sign: weston's window manager gives the focus to any window it maps, the sign's included.
printf '[TfmTurning]\nsbZmax_Value=50000\nrgZtype_ItemIndex=0\ncbShow_Checked=False\n' >"$E2E_INI"
mkfifo "$E2E_DIR/device"
exec 7<>"$E2E_DIR/device"
x_spawn "${session[@]}" DISPLAY="$XW" sh -c 'exec "$0" <"$1" 2>"$2"' "$E2E_BIN" \
    "$E2E_DIR/device" "$E2E_DIR/xcb.err" 7>&-
E2E_PID=$X_PID
e2e_device plug
e2e_device axes 32767 32767 45535
# XWayland has no tray: the Indicators window stands in, with its box. Qt runs on xcb, or
# neither would be an X window.
wait_on_xw "$E2E_MAIN"
wait_on_xw Vistrel
x_screenshot wayland-program-on-xwayland >/dev/null
# weston gives the box the focus once it has mapped it; Return then closes it.
box_focused() {
    local box
    box=$(visible_on_xw Vistrel)
    [ -n "$box" ] && [ "$(on_xw xdotool getactivewindow 2>/dev/null)" = "$box" ]
}
box_gone() { ! shown_on_xw Vistrel; }
x_wait_until "the box about the tray never had the focus" box_focused
xdotool key Return
x_wait_until "the box about the tray did not close" box_gone
! grep -q "Z control needs X11" "$E2E_DIR/xcb.err" || x_fail "the program is not on xcb: $(cat "$E2E_DIR/xcb.err")"

# Each switch of Z control gives the focus back to the window that had it: a request to the
# root window, which an xev on the root logs. It listens once it has logged a change of a
# root property.
x_spawn env DISPLAY="$XW" stdbuf -oL xev -root -event substructure -event property \
    >"$E2E_DIR/root.log" 2>&1
root_listens() {
    on_xw xprop -root -f VISTREL_MARK 32c -set VISTREL_MARK 1
    grep -q '^PropertyNotify' "$E2E_DIR/root.log"
}
x_wait_until "xev on the XWayland root logs nothing" root_listens
on_xw xprop -root -remove VISTREL_MARK
# switches N: the program has switched Z control N times at least.
switches() {
    [ "$(awk -v RS= '/^ClientMessage/ && /_NET_ACTIVE_WINDOW/ { n++ } END { print n + 0 }' \
        "$E2E_DIR/root.log")" -ge "$1" ]
}

# --- The game: xev on XWayland, focused by weston as it maps.
xev_log=$VISTREL_ARTIFACTS/wayland-xev.log
x_spawn env DISPLAY="$XW" stdbuf -oL xev -name vistrel-xev -geometry 300x200+400+300 \
    -event keyboard >"$xev_log" 2>&1
wait_on_xw vistrel-xev
X_XEV_LOG=$xev_log
deadline=$(_x_deadline $X_TIMEOUT)
until [ "$(x_key_count F1)" -gt 0 ]; do # xev has the focus once it sees a key
    _x_in_time "$deadline" || x_fail "xev on XWayland never got the focus"
    xdotool key F1
    sleep 0.2
done

# F7 is ours, not the game's; leaning in walks the game's view six steps in (the walk may
# start from below the range: net six F11).
xdotool key F7
e2e_device axes 32767 32767 0
deadline=$(_x_deadline $X_TIMEOUT)
until [ $(($(x_key_count F11) - $(x_key_count F12))) -eq 6 ]; do
    _x_in_time "$deadline" || x_fail "xev saw $(x_key_count F11) F11 and $(x_key_count F12) F12"
    sleep 0.02
done
x_screenshot wayland-z-on >/dev/null
[ "$(x_key_count F7)" -eq 0 ] || x_fail "F7 reached the game"
xdotool key F7
# Switched off once the program has given the focus back to the game, as every switch does:
# only then does the head lean back.
x_wait_until "Z control was not switched off" switches 2
f12=$(x_key_count F12)
e2e_device axes 32767 32767 45535
sleep 0.3 # room for a wrong F12 to come before the sentinel
x_sentinel
[ "$(x_key_count F12)" -eq "$f12" ] || x_fail "F12 arrived while Z control was off"
kill -TERM "$E2E_PID"
x_wait_exit "$E2E_PID" 30
[ "$X_STATUS" -eq 0 ] || x_fail "the program ended with status $X_STATUS"
exec 7>&-

# --- The user chose Qt's Wayland platform: one line, and it runs on.
x_spawn env WAYLAND_DISPLAY=$SOCKET DISPLAY="$XW" QT_QPA_PLATFORM=wayland \
    sh -c 'exec "$0" </dev/null 2>"$1"' "$E2E_BIN" "$E2E_DIR/wayland.err"
chosen=$X_PID
x_wait_until "nothing said on Qt's Wayland platform" test -s "$E2E_DIR/wayland.err"
grep -q '^Z control needs X11: Vistrel runs on Qt.s "wayland" platform' "$E2E_DIR/wayland.err" ||
    x_fail "said on Wayland: $(cat "$E2E_DIR/wayland.err")"
sleep 0.5
x_screenshot wayland-chosen >/dev/null
kill -0 "$chosen" || x_fail "the program ended on Qt's Wayland platform"
kill -KILL "$chosen"
x_wait_exit "$chosen"

# --- No X display, Wayland only: one line, a box on Wayland, then the end.
# The box is a Wayland window, out of reach of xdotool: the program's own Wayland messages
# (WAYLAND_DEBUG, on its stderr) tell when weston has given it the keyboard, and Return then
# goes to it.
x_spawn env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=$SOCKET WAYLAND_DEBUG=client \
    sh -c 'exec "$0" </dev/null 2>"$1"' "$E2E_BIN" "$E2E_DIR/nox.err"
nox=$X_PID
x_wait_until "nothing said without an X display" test -s "$E2E_DIR/nox.err"
x_wait_until "the box without an X display never had the keyboard" \
    grep -q 'wl_keyboard@[0-9]*\.enter(' "$E2E_DIR/nox.err"
x_screenshot wayland-no-x-display >/dev/null
# The keyboard may be given a moment before the box takes keys, and a loaded machine may take
# a while to end the program after it: Return again while the program runs.
deadline=$(_x_deadline 30)
xdotool key Return
while kill -0 "$nox" 2>/dev/null; do
    _x_in_time "$deadline" || x_fail "the program without an X display did not end after its box"
    sleep 0.5
    ! kill -0 "$nox" 2>/dev/null || xdotool key Return
done
x_wait_exit "$nox"
[ "$X_STATUS" -eq 1 ] || x_fail "without an X display the program ended with status $X_STATUS"
grep -q '^Vistrel cannot run: no X display answers' "$E2E_DIR/nox.err" ||
    x_fail "said without an X display: $(cat "$E2E_DIR/nox.err")"

# --- No display at all, whether xcb was chosen or not: the same line on stderr, nothing
# else, and the end at once.
for platform in "" xcb; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=$platform "$E2E_BIN" </dev/null \
        2>"$E2E_DIR/none.err" || status=$?
    [ "$status" -eq 1 ] || x_fail "without any display (platform \"$platform\") the status was $status"
    [ "$(wc -l <"$E2E_DIR/none.err")" -eq 1 ] &&
        grep -q '^Vistrel cannot run: no X display answers' "$E2E_DIR/none.err" ||
        x_fail "said without any display (platform \"$platform\"): $(cat "$E2E_DIR/none.err")"
done
