#!/usr/bin/env bash
# A desktop without a system tray (run under xrun --no-tray): after the start-up the
# Indicators window stands in for the icon, with a box that says why, once; its right click
# opens the tray menu; its close box minimizes it; a second start says where it is. A tray
# that starts later (trayer, an independent XEmbed tray) takes over: the minimized window is
# withdrawn, each click on the icon shows or hides it; when that tray goes away the window is
# back, without a second box.
# Usage (under scripts/xrun --no-tray): e2e_no_tray.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

readonly NOTICE=Vistrel

menu_open() { [ -n "$(e2e_menu_window)" ]; }
# window_menu ITEM: chooses ITEM of the tray menu opened by a right click in the Indicators
# window.
window_menu() {
    e2e_wait_still "$E2E_MAIN"
    x_wait_window "$E2E_MAIN"
    xdotool mousemove --sync --window "$X_WIN" 60 330 click 3
    x_wait_until "no menu on a right click in the Indicators window" menu_open
    e2e_menu_choose "$1"
}

# close_notice: OK in the program's box about the missing tray.
close_notice() {
    x_wait_window "$NOTICE"
    xdotool windowactivate "$X_WIN" 2>/dev/null || true
    x_wait_active "$X_WIN"
    xdotool key Return
    e2e_wait_hidden "$NOTICE"
}

# withdrawn WINDOW: the window manager has let it go: no WM_STATE Normal or Iconic, and not
# in its list of clients (the taskbar's entries).
withdrawn() {
    ! xprop -id "$1" WM_STATE | grep -q -e Normal -e Iconic &&
        ! xprop -root _NET_CLIENT_LIST | grep -q -w "$(printf '0x%x' "$1")"
}

# --- Start: the window and the box.
x_spawn "$E2E_BIN" </dev/null
E2E_PID=$X_PID
x_wait_window "$NOTICE"
x_wait_window "$E2E_MAIN"
x_screenshot no-tray-start >/dev/null
close_notice

# --- Its right click opens the tray menu.
window_menu Tweak
x_wait_window "$E2E_TWEAK"
e2e_close_box "$E2E_TWEAK"
e2e_wait_hidden "$E2E_TWEAK"

# --- The close box minimizes it: still there, iconic, in the taskbar.
x_wait_window "$E2E_MAIN"
main=$X_WIN
e2e_close_box "$E2E_MAIN"
e2e_wait_hidden "$E2E_MAIN"
xprop -id "$main" WM_STATE | grep -q 'window state: Iconic' || x_fail "the Indicators window is not minimized"
x_screenshot no-tray-minimized >/dev/null
kill -0 "$E2E_PID" || x_fail "the close box ended the program"

# --- A second start does not point at an icon (the text is checked in app_startup_test).
x_spawn "$E2E_BIN" </dev/null
second=$X_PID
x_wait_window "Vistrel information"
x_screenshot no-tray-second-start >/dev/null
xdotool windowactivate "$X_WIN" 2>/dev/null || true
x_wait_active "$X_WIN"
xdotool key Return
x_wait_exit "$second"
[ "$X_STATUS" -eq 0 ] || x_fail "the second copy ended with status $X_STATUS"

# --- A tray starts while the window is minimized: the window goes, the icon shows it.
x_spawn trayer --edge top --align right --widthtype pixel --width 64 --height 32 --SetDockType true
tray_pid=$X_PID
deadline=$(_x_deadline $X_TIMEOUT)
icon=
while [ -z "$icon" ]; do
    # The icon: the program's only small window on the screen.
    for w in $(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
        [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ] && icon=$w
    done
    _x_in_time "$deadline" || x_fail "no icon in the new tray"
    sleep 0.1
done
# Withdrawn: neither shown nor minimized, and gone from the taskbar.
x_wait_until "the Indicators window stayed with the new tray" withdrawn "$main"
x_screenshot no-tray-tray-started >/dev/null
E2E_TRAY=$icon
e2e_wait_tray_settled
# Taken back by the window manager in the meantime, it would come as an icon on a click.
withdrawn "$main" || x_fail "the Indicators window came back: $(xprop -id "$main" WM_STATE)"
for round in 1 2; do
    e2e_tray_click
    x_wait_window "$E2E_MAIN"
    sleep 0.6 # two clicks closer together would be a double click
    e2e_tray_click
    e2e_wait_hidden "$E2E_MAIN"
    sleep 0.6
done
withdrawn "$main" || x_fail "the Indicators window stayed in the taskbar after the icon hid it"

# --- The tray goes away: the window is back, and nothing is said again.
kill -TERM "$tray_pid"
x_wait_exit "$tray_pid"
x_wait_window "$E2E_MAIN"
x_screenshot no-tray-tray-gone >/dev/null
! e2e_visible_windows | grep -q -x -F "$NOTICE" || x_fail "the missing tray was told twice"

# --- Exit from the window's menu.
window_menu Exit
x_wait_exit "$E2E_PID"
[ "$X_STATUS" -eq 0 ] || x_fail "the program ended with status $X_STATUS"
