#!/usr/bin/env bash
# The window manager, which carries the tray, ends and starts again, ten times over (ended
# politely and killed, in turn): after every round the program is reachable. While there is
# no tray the Indicators window stands in for the icon; once the tray is back the icon is in
# it, the window is gone again, and a click on the icon shows it.
# Usage (under scripts/xrun): e2e_wm_restart.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

readonly ROUNDS=10
readonly XWAIT=$(dirname "$VISTREL_XSHOT")/vistrel-xwait
[ -x "$XWAIT" ] || x_fail "no vistrel-xwait beside $VISTREL_XSHOT"

# The window manager of this test, as xrun sets one up; xrun's own is replaced at the start.
mkdir "$E2E_DIR/icewm"
cat >"$E2E_DIR/icewm/preferences" <<EOF
Splash=""
ShowTaskBar=1
TaskBarEnableSystemTray=1
TaskBarShowTray=1
TaskBarShowClock=0
TaskBarShowStartMenu=0
TaskBarShowWindowListMenu=0
TaskBarShowWorkspaces=0
TaskBarShowShowDesktopButton=0
FocusOnMap=1
EOF
touch "$E2E_DIR/icewm/keys" "$E2E_DIR/icewm/menu" "$E2E_DIR/icewm/programs" \
    "$E2E_DIR/icewm/toolbar"
WM_PID=
# start_wm [--replace]: a window manager with its tray, awaited until it holds both.
start_wm() {
    x_spawn env ICEWM_PRIVCFG="$E2E_DIR/icewm" icewm "$@" >>"$E2E_DIR/icewm.log" 2>&1
    WM_PID=$X_PID
    "$XWAIT" $((X_TIMEOUT * 1000)) WM_S0 _NET_SYSTEM_TRAY_S0 ||
        x_fail "the window manager did not start: $(tail -n 5 "$E2E_DIR/icewm.log")"
}

# close_notice: OK in the program's box about the missing tray.
close_notice() {
    x_wait_window Vistrel
    xdotool windowactivate "$X_WIN" 2>/dev/null || true
    x_wait_active "$X_WIN"
    xdotool key Return
    e2e_wait_hidden Vistrel
}

# The program's windows other than the icon, as an outside client sees them.
main_shown() { e2e_visible_windows | grep -q -x -F "$E2E_MAIN"; }

e2e_start
start_wm --replace
e2e_wait_tray
for round in $(seq $ROUNDS); do
    signal=TERM
    [ $((round % 2)) -eq 0 ] && signal=KILL
    kill -"$signal" "$WM_PID"
    x_wait_exit "$WM_PID"
    # No tray: the window stands in, mapped (viewable) for anyone to see.
    x_wait_until "round $round ($signal): no Indicators window while the tray was gone" main_shown
    [ "$round" -ne 1 ] || x_screenshot wm-restart-no-tray >/dev/null
    start_wm
    # The program's box about the missing tray, said once (when xrun's window manager was
    # replaced, or now), waits for its OK.
    [ "$round" -ne 1 ] || close_notice
    # The tray is back: the icon is docked in it and the window has gone.
    e2e_wait_tray
    e2e_wait_hidden "$E2E_MAIN"
done
x_screenshot wm-restart-tray-back >/dev/null

# Still reachable through the icon, and Exit ends it as always.
e2e_tray_click
x_wait_window "$E2E_MAIN"
sleep 0.6 # two clicks closer together would be a double click
e2e_tray_click
e2e_wait_hidden "$E2E_MAIN"
e2e_exit
