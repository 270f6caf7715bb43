#!/usr/bin/env bash
# A hotkey that cannot be taken is said once and taken as soon as it is free: F7 held by
# another program at the start brings a box and a line on stderr; while it is still held the
# tray menu opens without another word; once the other program has ended, the next opening of
# the tray menu takes F7, which then switches Z control. A bare letter typed into the hotkey
# field is refused: the letter stays the focused program's and F7 stays the hotkey.
# Usage (under scripts/xrun): e2e_hotkey_refused.sh PATH-TO-vistrel-e2e PATH-TO-vistrel-hotkey-holder
set -euo pipefail
E2E_PROGRAM=$1
holder=$2
. "$(dirname "$0")/e2e_lib.sh"
E2E_STDERR=$E2E_DIR/stderr.log
: >"$E2E_STDERR"

readonly taken_line='Vistrel cannot take the hotkey F7: another program holds it.'
readonly free_line='Vistrel: the hotkey F7 switches Z control now.'
said() { grep -c -F -e "$1" "$E2E_STDERR" || true; }
fail_said() {
    cp "$E2E_STDERR" "$VISTREL_ARTIFACTS/stderr.log"
    x_fail "$@"
}
menu_closed() { [ -z "$(e2e_menu_window)" ]; }
free_said() { [ "$(said "$free_line")" -eq 1 ]; }

coproc HOLDER { exec "$holder"; }
holder_pid=$HOLDER_PID
_x_pids+=("$holder_pid")
read -r -t "$X_TIMEOUT" answer <&"${HOLDER[0]}" || x_fail "the hotkey holder did not answer"
[ "$answer" = held ] || x_fail "the hotkey holder could not take F7: $answer"

# --- Taken at the start: said in a box and on stderr.
e2e_launch
x_wait_window "Vistrel warning"
box=$X_WIN
x_screenshot hotkey-taken-box >/dev/null
[ "$(said "$taken_line")" -eq 1 ] || fail_said "stderr does not say that F7 is taken"
xdotool windowactivate "$box" 2>/dev/null || true
x_wait_active "$box"
xdotool key Return
e2e_wait_tray
e2e_wait_no_window

# Still held: the menu tries again and says nothing.
e2e_open_menu
xdotool key Escape
x_wait_until "the tray menu did not close" menu_closed

# --- Freed: the next opening of the menu takes F7.
kill -TERM "$holder_pid"
x_wait_exit "$holder_pid"
e2e_open_menu
x_wait_until "F7 was not taken once it was free" free_said
xdotool key Escape
x_wait_until "the tray menu did not close" menu_closed
[ "$(said "$taken_line")" -eq 1 ] || fail_said "the taken hotkey was said more than once"

x_start_xev
xdotool key F7
e2e_wait_sign shown
x_wait_active "$X_XEV_WIN"
xdotool key F7
e2e_wait_sign hidden
x_sentinel
[ "$(x_key_count F7)" -eq 0 ] || x_fail "xev saw the hotkey"

# --- A bare letter in the hotkey field is refused; OK keeps F7.
e2e_menu Tweak
e2e_click_hotkey_field
xdotool key a
x_screenshot hotkey-bare-letter >/dev/null
e2e_click_hotkey_ok
e2e_close_box "$E2E_TWEAK"
e2e_wait_hidden "$E2E_TWEAK"
xdotool windowactivate "$X_XEV_WIN" 2>/dev/null || true
x_wait_active "$X_XEV_WIN"
xdotool key a
x_wait_key_count a 1
xdotool key F7
e2e_wait_sign shown
x_wait_active "$X_XEV_WIN"
xdotool key F7
e2e_wait_sign hidden

e2e_exit
grep -q -x 'HotKey_HotKey=118' "$E2E_INI" || { e2e_keep_ini bare-letter.ini; x_fail "the hotkey changed"; }
[ "$(said 'hotkey')" -eq 2 ] || fail_said "stderr says more than the taken and the free hotkey"
cp "$E2E_STDERR" "$VISTREL_ARTIFACTS/stderr.log"
