#!/usr/bin/env bash
# A desktop whose tray is a StatusNotifierItem host on the session bus (no X tray: run under
# xrun --no-tray): the program's icon registers there, the program stays out of sight after
# the start-up, the host's left click (Activate) shows and hides the Indicators window, and
# the menu the host reads through com.canonical.dbusmenu has the six items, which work.
# Usage (under scripts/xrun --no-tray): e2e_sni.sh PATH-TO-vistrel-e2e PATH-TO-vistrel-sni-watcher
set -euo pipefail
E2E_PROGRAM=$1
WATCHER=$2
. "$(dirname "$0")/e2e_lib.sh"

# --- A private session bus with the watcher on it.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_DIR/bus
x_spawn dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" \
    2>"$E2E_DIR/bus.log"
x_wait_until "the session bus did not start" test -S "$E2E_DIR/bus"
x_spawn "$WATCHER" >"$E2E_DIR/watcher.log"
# wait_log PATTERN: waits for a line of the watcher's log.
wait_log() { x_wait_until "the watcher never said \"$1\"" grep -q "$1" "$E2E_DIR/watcher.log"; }
wait_log '^ready$'

# --- Start: the icon registers, and after the start-up no window is shown.
x_spawn "$E2E_BIN" </dev/null
E2E_PID=$X_PID
wait_log '^item '
item=$(sed -n 's/^item //p' "$E2E_DIR/watcher.log" | head -n 1)
e2e_wait_no_window

call() { gdbus call --session --dest "$item" "$@"; }

# --- The host's left click: shows, and hides again.
# The start-up's timer hides the windows a moment after the start, also one that a click came
# to show before it: the host clicks again while the window is not up, until it stays up.
main_up() { xdotool search --onlyvisible --name "^Indicators : Vistrel v5\.4\$" >/dev/null 2>&1; }
deadline=$(_x_deadline 30)
until main_up && sleep 1 && main_up; do
    _x_in_time "$deadline" || x_fail "the Indicators window did not stay up after the host's click"
    main_up || call --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.Activate 10 10 >/dev/null
    sleep 0.5
done
x_wait_window "$E2E_MAIN"
x_screenshot sni-indicators >/dev/null
sleep 0.6
call --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.Activate 10 10 >/dev/null
e2e_wait_hidden "$E2E_MAIN"

# --- The menu as the host reads it: the six items in order, each with its id.
layout=$(call --object-path /MenuBar --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]')
echo "$layout" >"$VISTREL_ARTIFACTS/sni-menu-layout.txt"
labels=$(grep -o "'label': <'[^']*'>" <<<"$layout" | sed "s/.*<'\(.*\)'>/\1/" | paste -sd '|')
[ "$labels" = "Indicators|Tweak|F11 F12 receiver|Keys only to the game|About|Exit" ] || x_fail "menu items: $labels"
# item_id LABEL: the id the menu gives the item.
item_id() { grep -o "([0-9]*, {[^}]*'label': <'$1'>" <<<"$layout" | sed 's/^(\([0-9]*\),.*/\1/'; }

click() { call --object-path /MenuBar --method com.canonical.dbusmenu.Event "$(item_id "$1")" clicked '<0>' 0 >/dev/null; }
click Tweak
x_wait_window "$E2E_TWEAK"
x_screenshot sni-tweak >/dev/null
click Tweak
e2e_wait_hidden "$E2E_TWEAK"

# --- Nothing said about a missing tray; Exit from the menu ends the program.
! e2e_visible_windows | grep -q -x -F Vistrel || x_fail "a box about the tray came up"
click Exit
x_wait_exit "$E2E_PID"
[ "$X_STATUS" -eq 0 ] || x_fail "the program ended with status $X_STATUS"
