#!/usr/bin/env bash
# The auxiliary windows on a real X display with a window manager, each next to an
# independent client (xev): the Z sign never takes the focus from it, stays above it and is
# dragged without taking the focus either; the receiver counts the keys it gets while focused
# and none while xev is; the About window's frame comes up centred.
# Usage: AuxWindowsX11.sh PATH-TO-vistrel-aux-show
set -u
. "$(dirname "$0")/../x11/lib.sh"
show=${1:?usage: AuxWindowsX11.sh PATH-TO-vistrel-aux-show}
[ -x "$show" ] || { echo "FAIL: $show is not built" >&2; exit 1; }

expect_focus_on_xev() {
    [ "$(xdotool getwindowfocus)" = "$X_XEV_WIN" ] || x_fail "$1: the keyboard focus left xev"
    [ "$(xdotool getactivewindow)" = "$X_XEV_WIN" ] || x_fail "$1: xev is no longer active"
}

check_sign() {
    x_spawn "$show" sign
    x_wait_window fmSignZ
    local sign=$X_WIN
    expect_focus_on_xev "showing the sign"
    # Out of the window manager's hands, so without a taskbar button or a frame.
    xwininfo -id "$sign" | grep -q 'Override Redirect State: yes' ||
        x_fail "the sign is left to the window manager"

    # xev laid over the sign and clicked, so raised: the sign still shows above it.
    xdotool windowmove --sync "$X_XEV_WIN" 0 0
    local in_xev_x=150 in_xev_y=120 # xev now spans 0,0 to 300,200 and more with its frame
    xdotool mousemove --sync $in_xev_x $in_xev_y click 1
    sleep 0.2
    x_stacked_above "$sign" "$X_XEV_WIN" || x_fail "the sign went below the active window"
    x_screenshot sign-over-xev >/dev/null

    # Dragged by the Z: it follows the pointer and xev keeps the focus.
    read -r x y _ < <(x_frame "$sign")
    xdotool mousemove --sync $((x + 8)) $((y + 8)) mousedown 1
    for step in 1 2 3 4 5; do
        xdotool mousemove --sync $((x + 8 + step * 40)) $((y + 8 + step * 30))
    done
    xdotool mouseup 1
    sleep 0.2
    read -r nx ny w h < <(x_frame "$sign")
    [ "$nx $ny $w $h" = "$((x + 200)) $((y + 150)) 16 16" ] ||
        x_fail "dragged from $x,$y by 200,150 the sign is at $nx,$ny (${w}x$h)"
    expect_focus_on_xev "dragging the sign"
    x_screenshot sign-dragged >/dev/null
    xdotool windowmove --sync "$X_XEV_WIN" 100 100
}

# last_position LOG: the receiver's last reported slider position (0 at start).
last_position() {
    awk '/^position/ { p = $2 } END { print p + 0 }' "$1"
}

wait_position() {
    local log=$1 want=$2 deadline=$((SECONDS + X_TIMEOUT))
    until [ "$(last_position "$log")" = "$want" ]; do
        [ $SECONDS -lt "$deadline" ] ||
            x_fail "receiver at $(last_position "$log"), expected $want"
        sleep 0.02
    done
}

check_receiver() {
    local log=$VISTREL_ARTIFACTS/receiver.log
    x_spawn "$show" receiver 400 >"$log"
    x_wait_window "F11 F12 receiver"
    local receiver=$X_WIN
    xdotool windowactivate --sync "$receiver"
    x_wait_active "$receiver"
    xdotool key F11 F11 F11 shift+F11 ctrl+F12 F11 F11 F11 F11 F11
    wait_position "$log" 6
    xdotool key F12
    wait_position "$log" 5
    x_screenshot receiver >/dev/null

    # Keys sent while xev has the focus go to xev, not to the receiver.
    local before
    before=$(x_key_count F11)
    xdotool windowactivate --sync "$X_XEV_WIN"
    x_wait_active "$X_XEV_WIN"
    xdotool key F12 F12
    x_wait_key_count F12 2
    sleep 0.2
    [ "$(last_position "$log")" = 5 ] || x_fail "the receiver moved while xev had the focus"
    [ "$(x_key_count F11)" = "$before" ] || x_fail "xev saw F11 it should not have"
}

check_about() {
    x_spawn "$show" about
    x_wait_window "About: Vistrel v5.4"
    local about=$X_WIN
    sleep 0.3
    read -r sw sh < <(xdotool getdisplaygeometry)
    read -r x y w h < <(x_frame "$about")
    [ "$x $y" = "$((sw / 2 - w / 2)) $((sh / 2 - h / 2))" ] ||
        x_fail "About frame ${w}x$h at $x,$y is not centred on ${sw}x$sh"
    x_screenshot about >/dev/null
}

x_start_xev
check_sign
check_receiver
check_about
echo "aux windows: ok"
