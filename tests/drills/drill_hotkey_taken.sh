#!/usr/bin/env bash
# The hotkey's key already taken by another program: the program says so, keeps running,
# pressing that key does not switch Z control, and the "Z moving" button still does: a lean
# sends six F11 to the focused window and leaning back six F12.
# Usage (under scripts/xrun): drill_hotkey_taken.sh PATH-TO-vistrel-e2e PATH-TO-vistrel-hotkey-holder
set -euo pipefail
E2E_PROGRAM=$1
holder=$2
. "$(dirname "$0")/../app/e2e_lib.sh"

coproc HOLDER { exec "$holder"; }
_x_pids+=("$HOLDER_PID")
read -r -t "$X_TIMEOUT" answer <&"${HOLDER[0]}" || x_fail "the hotkey holder did not answer"
[ "$answer" = held ] || x_fail "the hotkey holder could not take F7: $answer"

# Mode "3" with Zmax within reach, so that a full lean walks exactly six steps.
printf '[TfmTurning]\nsbZmax_Value=50000\nrgZtype_ItemIndex=0\n' >"$E2E_INI"
e2e_launch
# The box that says so is closed first.
x_wait_window "Vistrel warning"
xdotool windowactivate "$X_WIN" 2>/dev/null || true
x_wait_active "$X_WIN"
xdotool key Return
e2e_wait_tray
e2e_wait_no_window
e2e_device plug
e2e_device axes 32767 32767 45535
# The Indicators window shown once puts the stored smoothing level in force.
e2e_tray_click
x_wait_window "$E2E_MAIN"
e2e_click_z_moving
x_screenshot hotkey-taken-z-on >/dev/null
x_start_xev
xdotool key F1 # xev's log proves it has the focus before anything is counted
x_wait_key_count F1 1

# F7 belongs to the other program: Z control stays on.
xdotool key F7
sleep 0.3
e2e_device axes 32767 32767 0
x_wait_key_count F11 6
e2e_device axes 32767 32767 45535
x_wait_key_count F12 6
sleep 0.2
[ "$(x_key_count F11) $(x_key_count F12)" = "6 6" ] || x_fail "keys after the walks: F11 $(x_key_count F11), F12 $(x_key_count F12)"
kill -0 "$E2E_PID" 2>/dev/null || x_fail "the program ended"
e2e_exit
