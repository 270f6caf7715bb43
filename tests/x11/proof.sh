#!/usr/bin/env bash
# The X test session works end to end: a new Qt window gets the focus, receives
# a key sent with xdotool and finds the system tray; an independent client (xev)
# counts the keys it is sent, and icewm keeps its hands off Alt+Shift+F7.
# Usage (under scripts/xrun): proof.sh PATH-TO-vistrel-keyprobe
set -euo pipefail
. "$(dirname "$0")/lib.sh"

x_spawn "$1"
x_wait_window vistrel-keyprobe
x_wait_active "$X_WIN"
xdotool key F9
x_wait_exit "$X_PID" 5
[ "$X_STATUS" -eq 0 ] || x_fail "keyprobe ended with status $X_STATUS (2: no F9 arrived, 3: no tray)"

x_start_xev
xdotool key F11 F11 F12 alt+shift+F7
x_wait_key_count F11 2
x_wait_key_count F12 1
x_wait_key_count F7 1
[ "$(x_key_count F9)" -eq 0 ] || x_fail "xev saw an F9 nobody sent"

shot=$(x_screenshot session) || x_fail "no screenshot"
[ -s "$shot" ] || x_fail "empty screenshot $shot"
