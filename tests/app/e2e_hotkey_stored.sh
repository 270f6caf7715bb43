#!/usr/bin/env bash
# A hotkey kept in the settings file is the only one in force after a restart: plain F7 is the
# game's again (it reaches the focused program and switches nothing), the stored Ctrl+Shift+F8
# switches Z control and never reaches the program.
# Usage (under scripts/xrun): e2e_hotkey_stored.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

printf '[TfmTurning]\nHotKey_HotKey=24695\n' >"$E2E_INI" # Ctrl+Shift+F8
e2e_start
x_start_xev

# A grab of F7 anywhere would keep the press from the focused window.
xdotool key F7
x_wait_key_count F7 1
x_screenshot stored-hotkey-f7 >/dev/null

xdotool key ctrl+shift+F8
e2e_wait_sign shown
x_wait_active "$X_XEV_WIN"
xdotool key ctrl+shift+F8
e2e_wait_sign hidden
x_sentinel
[ "$(x_key_count F8)" -eq 0 ] || x_fail "xev saw the hotkey"
[ "$(x_key_count F7)" -eq 1 ] || x_fail "xev saw $(x_key_count F7) F7"

e2e_exit
grep -q -x 'HotKey_HotKey=24695' "$E2E_INI" || { e2e_keep_ini stored-hotkey.ini; x_fail "the stored hotkey changed"; }
