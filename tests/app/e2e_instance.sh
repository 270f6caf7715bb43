#!/usr/bin/env bash
# One copy at a time: of two quick starts one runs and the other says so and ends; a start
# after a crash runs normally. Z control switched on with the mouse sends F11 to the focused
# window while the head leans in, and nothing while it is off or the mode is "Off".
# Usage (under scripts/xrun): e2e_instance.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

# --- Two quick starts.
e2e_race instance-second-start
[ ! -e "$E2E_INI" ] || x_fail "a settings file appeared before any Exit"

# --- A start after the running copy was killed: normal, no box. It goes through a symlink
# given as a relative path from another directory, and still finds its settings beside the
# real executable: mode "3" with Zmax within reach of the device, so that a full lean gives
# exactly six steps (the defaults would give fewer).
kill -KILL "$E2E_PID"
wait "$E2E_PID" 2>/dev/null || true
printf '[TfmTurning]\nsbZmax_Value=50000\nrgZtype_ItemIndex=0\n' >"$E2E_INI"
mkdir "$E2E_DIR/link" "$E2E_DIR/elsewhere"
ln -s ../bin/vistrel "$E2E_DIR/link/vistrel"
# What the start maps or the window manager frames, as an outside client sees it: xev's events
# on the root, one a line.
x_spawn stdbuf -oL xev -root -event substructure -event property >"$E2E_DIR/root.log" 2>&1
root_xev=$X_PID
root_events() { awk -v RS= '{ gsub(/\n/, " "); print }' "$E2E_DIR/root.log"; }
marks=0
# root_mark: a root property changed, until xev has logged it: all that came before is logged.
marked() {
    xprop -root -f "VISTREL_MARK_$marks" 32c -set "VISTREL_MARK_$marks" 1
    root_events | grep -q "^PropertyNotify .*(VISTREL_MARK_$marks)"
}
root_mark() {
    marks=$((marks + 1))
    x_wait_until "xev did not log the mark" marked
}
root_mark
cd "$E2E_DIR/elsewhere"
e2e_start ../link/vistrel
cd - >/dev/null
[ -z "$(xdotool search --name '^Vistrel information$' 2>/dev/null)" ] ||
    x_fail "the start after a crash was taken for a second copy"
# The Tweak window, shown to the program at start, never came on the screen (neither mapped nor
# framed by the window manager): no black flash before it was painted.
root_mark
tweak=$(printf '0x%x' "$(xdotool search --name '^Tweak : Vistrel v5\.4$' | head -n 1)")
! root_events | grep -q -E "^(MapNotify|ReparentNotify) .* window $tweak," ||
    x_fail "the Tweak window came on the screen at start: $(root_events | grep -E "^(MapNotify|ReparentNotify) .* window $tweak," | head -n 2)"
kill "$root_xev"
for m in $(seq $marks); do xprop -root -remove "VISTREL_MARK_$m"; done

# --- Z control. The head rests inside the output range: nothing to send.
e2e_device plug
e2e_device axes 32767 32767 45535
e2e_tray_click
x_wait_window "$E2E_MAIN"
x_start_xev
xdotool key F1 # xev's log proves it has the focus before anything is counted
x_wait_key_count F1 1

# Switch off: leaning in sends nothing.
e2e_device axes 32767 32767 0
sleep 0.3
x_sentinel
[ "$(x_key_count F11)" -eq 0 ] || x_fail "F11 arrived while Z control was off"

# Switch on, back to rest, focus back to xev, then lean in: six F11 at xev.
e2e_device axes 32767 32767 45535
e2e_click_z_moving
x_screenshot instance-indicators-z-on >/dev/null
xdotool windowactivate "$X_XEV_WIN" 2>/dev/null || true
x_wait_active "$X_XEV_WIN"
sleep 0.2
x_sentinel
[ "$(x_key_count F11)$(x_key_count F12)" = 00 ] || x_fail "keys sent while the head rested in range"
e2e_device axes 32767 32767 0
x_wait_key_count F11 6
sleep 0.2
x_wait_key_count F11 6

# Switch off again, lean back: no F12.
e2e_click_z_moving
xdotool windowactivate "$X_XEV_WIN" 2>/dev/null || true
x_wait_active "$X_XEV_WIN"
e2e_device axes 32767 32767 65535
sleep 0.3
x_sentinel
[ "$(x_key_count F12)" -eq 0 ] || x_fail "F12 arrived while Z control was off"

# Mode "Off" in the Tweak window, switch on: still nothing.
e2e_menu Tweak
e2e_click_mode Off
x_screenshot instance-tweak-mode-off >/dev/null
e2e_click_z_moving
xdotool windowactivate "$X_XEV_WIN" 2>/dev/null || true
x_wait_active "$X_XEV_WIN"
sleep 0.3
x_sentinel
[ "$(x_key_count F12)" -eq 0 ] || x_fail "F12 arrived in mode Off"
[ "$(x_key_count F11)" -eq 6 ] || x_fail "F11 arrived in mode Off"

e2e_exit
[ -z "$(ls "$E2E_DIR/link" "$E2E_DIR/elsewhere" | grep -i '\.ini$')" ] ||
    x_fail "a settings file was written beside the symlink or in the current directory"
grep -q '^rgZtype_ItemIndex=2$' "$E2E_INI" || x_fail "the mode Off was not written beside the executable"
