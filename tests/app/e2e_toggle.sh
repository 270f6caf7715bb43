#!/usr/bin/env bash
# "vistrel --toggle", --on, --off and --status from outside, as a desktop shortcut runs them,
# while another program (xev) has the focus: the sign shows, the focus stays, the keys of a lean
# reach xev; --on while on and --off while off change nothing; each prints the state and ends
# with 0. With no program, or only the socket a killed one left behind: one line on stderr,
# status 1, nothing started. A second plain start still shows its box and leaves the running
# copy reachable; a new start answers from the moment its icon is in the tray.
# Usage (under scripts/xrun): e2e_toggle.sh PATH-TO-vistrel-e2e PATH-TO-vistrel
set -euo pipefail
E2E_PROGRAM=$1
readonly client=$2
. "$(dirname "$0")/e2e_lib.sh"

readonly sign=fmSignZ
readonly socket=$XDG_RUNTIME_DIR/VistrelControl
readonly not_running="vistrel: Vistrel is not running"
sign_shown() { e2e_visible_windows | grep -q -x "$sign"; }
only_sign_shown() { [ -z "$(e2e_visible_windows | grep -v -x "$sign" || true)" ]; }

# expect OPTION STATUS STDOUT [STDERR]: the client's status and its whole output (lines joined
# by "|").
expect() {
    local status=0 out err
    "$client" "$1" >"$E2E_DIR/out" 2>"$E2E_DIR/err" || status=$?
    out=$(paste -s -d '|' "$E2E_DIR/out")
    err=$(paste -s -d '|' "$E2E_DIR/err")
    [ "$status" = "$2" ] || x_fail "$1: status $status, expected $2 (out: $out, err: $err)"
    [ "$out" = "$3" ] || x_fail "$1 printed \"$out\", expected \"$3\""
    [ "$err" = "${4:-}" ] || x_fail "$1 said \"$err\" on stderr, expected \"${4:-}\""
}

# Mode "3" with Zmax in reach: a full lean is six steps.
printf '[TfmTurning]\nsbZmax_Value=50000\nrgZtype_ItemIndex=0\n' >"$E2E_INI"

# --- No program: one line, status 1, nothing started (a program would take its lock in the
# runtime folder).
before=$(ls -A "$XDG_RUNTIME_DIR")
for option in --toggle --on --off --status; do
    expect $option 1 "" "$not_running"
done
[ "$(ls -A "$XDG_RUNTIME_DIR")" = "$before" ] || x_fail "a client left: $(ls -A "$XDG_RUNTIME_DIR")"

# --- The program runs, xev has the focus; the head rests inside the output range.
e2e_start
e2e_device plug
e2e_device axes 32767 32767 45535
x_start_xev
xdotool key F1 # xev's log proves it has the focus before anything is counted
x_wait_key_count F1 1
device=$("$client" --status | sed -n 2p)
[[ "$device" == "Head tracker: "*", joystick ID 0" ]] || x_fail "--status said \"$device\""
expect --status 0 "Z control off|$device"
expect --off 0 "Z control off"
sign_shown && x_fail "--off while off showed the sign"

expect --toggle 0 "Z control on"
e2e_wait_sign shown
x_screenshot toggle-sign >/dev/null
x_wait_active "$X_XEV_WIN" 1
expect --status 0 "Z control on|$device"
# A full lean: six F11 at xev, the focused program.
e2e_device axes 32767 32767 0
x_wait_key_count F11 6
expect --on 0 "Z control on"
sign_shown || x_fail "--on while on hid the sign"

expect --toggle 0 "Z control off"
e2e_wait_sign hidden
x_wait_active "$X_XEV_WIN" 1
# Off: leaning back sends nothing.
e2e_device axes 32767 32767 45535
x_sentinel
[ "$(x_key_count F12)" -eq 0 ] || x_fail "F12 while Z control was off"
expect --off 0 "Z control off"
# On again: the six steps walk back with F12.
expect --on 0 "Z control on"
e2e_wait_sign shown
x_wait_key_count F12 6
x_wait_active "$X_XEV_WIN" 1

# --- A second plain start shows its box and ends; the running copy still answers.
x_spawn "$E2E_BIN" </dev/null
second=$X_PID
x_wait_window "Vistrel information"
xdotool windowactivate "$X_WIN" 2>/dev/null || true
x_wait_active "$X_WIN"
xdotool key Return
x_wait_exit "$second"
[ "$X_STATUS" -eq 0 ] || x_fail "the second start ended with status $X_STATUS"
expect --status 0 "Z control on|$device"

# --- Killed: the socket stays behind and a client takes it for no program at all.
kill -KILL "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
[ -S "$socket" ] || x_fail "no socket left after SIGKILL, the case is not tested"
expect --toggle 1 "" "$not_running"

# --- A new start answers as soon as its icon is in the tray, its windows still coming.
e2e_launch
e2e_wait_tray
expect --toggle 0 "Z control on"
# The start-up still hides its windows; the sign stays.
x_wait_until "windows other than the sign still shown" only_sign_shown
xdotool windowactivate "$X_XEV_WIN" 2>/dev/null || true
x_wait_active "$X_XEV_WIN"
e2e_wait_sign shown
expect --toggle 0 "Z control off"
e2e_wait_sign hidden

# --- Exit takes the socket away.
e2e_exit
[ ! -e "$socket" ] || x_fail "the socket outlived the program"
expect --status 1 "" "$not_running"
echo PASS
