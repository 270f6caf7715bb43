#!/usr/bin/env bash
# The global hotkey switches Z control while another program has the focus: the sign shows,
# the focus stays, injected keys reach that program (also while the hotkey is held) and none
# carries a modifier; a new hotkey replaces the old one. (A hotkey that cannot be taken:
# e2e_hotkey_refused.sh.)
# Usage (under scripts/xrun): e2e_hotkey.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

readonly sign=fmSignZ
sign_shown() { e2e_visible_windows | grep -q -x "$sign"; }
# Waits until xev's count of KEY stops changing for a moment; prints it.
settled_count() {
    local last=-1 n deadline=$(_x_deadline $X_TIMEOUT)
    while n=$(x_key_count "$1") && [ "$n" != "$last" ]; do
        last=$n
        _x_in_time "$deadline" || x_fail "$1 presses keep coming"
        sleep 0.25
    done
    echo "$n"
}

# wait_more KEYSYM N MESSAGE: xev has seen more than N presses of KEYSYM. The first key may be a
# while coming on a loaded machine: a count settles only after it.
wait_more() {
    local deadline=$(_x_deadline $X_TIMEOUT)
    until [ "$(x_key_count "$1")" -gt "$2" ]; do
        _x_in_time "$deadline" || x_fail "$3"
        sleep 0.05
    done
}

e2e_start
# The Indicators window shown once applies the Tweak window's output range (100..65500).
e2e_tray_click
x_wait_window "$E2E_MAIN"
sleep 0.6 # no double click
e2e_tray_click
e2e_wait_hidden "$E2E_MAIN"

# --- The hotkey, with an independent program in front. No device: the input Z stays at
# rest below the range, so the controller walks down with F12.
x_start_xev
xdotool key F7
e2e_wait_sign shown
x_screenshot hotkey-sign >/dev/null
x_wait_active "$X_XEV_WIN" 1
wait_more F12 0 "no F12 after switching on"
down=$(settled_count F12)
[ "$down" -ge 1 ] && [ "$down" -le 6 ] || x_fail "$down F12 after switching on"
x_sentinel
[ "$(x_key_count F11)" -eq 0 ] || x_fail "F11 while the head rests"
[ "$(x_key_count F7)" -eq 0 ] || x_fail "xev saw the hotkey"

# Off: leaning in sends nothing.
xdotool key F7
e2e_wait_sign hidden
e2e_device plug
e2e_device axes 32767 32767 0
sleep 0.3
x_sentinel
[ "$(x_key_count F11)" -eq 0 ] || x_fail "F11 while Z control was off"

# A held hotkey switches once, and the keys reach xev while it is still held.
xdotool keydown F7
e2e_wait_sign shown
sleep 0.4
[ "$(x_key_count F11)" -ge 1 ] || x_fail "no F11 reached xev while the hotkey was held"
xdotool keyup F7
up=$(settled_count F11)
sleep 0.3
sign_shown || x_fail "the held hotkey switched more than once"
x_wait_active "$X_XEV_WIN" 1
xdotool key F7
e2e_wait_sign hidden

# --- Ctrl+Shift+F8 in the hotkey field, then OK. (Ctrl+Alt+F1..F12 never reach a program on
# X: the server keeps them for switching consoles.)
e2e_menu Tweak
e2e_click_hotkey_field
xdotool key ctrl+shift+F8
e2e_click_hotkey_ok
x_screenshot hotkey-changed >/dev/null
e2e_close_box "$E2E_TWEAK"
e2e_wait_hidden "$E2E_TWEAK"
xdotool windowactivate "$X_XEV_WIN" 2>/dev/null || true
x_wait_active "$X_XEV_WIN"
f12=$(x_key_count F12)
xdotool key F7
x_wait_key_count F7 1
sleep 0.3
sign_shown && x_fail "the old hotkey still switches"
# Lean back; switch on and keep the modifiers down: nothing is injected until they are up.
e2e_device axes 32767 32767 65535
xdotool keydown ctrl+shift+F8
e2e_wait_sign shown
sleep 0.4
[ "$(x_key_count F12)" -eq "$f12" ] || x_fail "F12 injected while Ctrl+Shift were held"
xdotool keyup F8 shift ctrl
wait_more F12 "$f12" "no F12 after the new hotkey switched on"
back=$(settled_count F12)
[ "$back" -gt "$f12" ] || x_fail "no F12 after the new hotkey switched on"
# Every injected key arrived with no modifier down.
if awk '/^KeyPress event/ {p = 1; next} p && /keysym/ {
        if ((index($0, ", F11),") || index($0, ", F12),")) && $0 !~ /state 0x0,/) bad = 1; p = 0 }
        END {exit !bad}' "$X_XEV_LOG"; then
    x_fail "xev saw F11 or F12 with a modifier"
fi
echo "F12 $down then $((back - f12)), F11 $up"

e2e_exit
