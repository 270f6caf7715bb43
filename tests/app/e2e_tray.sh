#!/usr/bin/env bash
# Life in the tray: the icon shows and hides the Indicators window, the menu toggles every
# window, close boxes only hide, About comes up centred, Exit ends with status 0. A stored
# minimized state brings the Indicators window up minimized.
# Usage (under scripts/xrun): e2e_tray.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

# Clicks further apart than a double click: each one counts.
click_pause() { sleep 0.6; }

e2e_start
[ ! -e "$E2E_INI" ] || x_fail "a settings file appeared at start-up"

# --- The icon: left click shows the Indicators window, a second hides it.
e2e_tray_click
x_wait_window "$E2E_MAIN"
x_screenshot tray-indicators >/dev/null
click_pause
e2e_tray_click
e2e_wait_hidden "$E2E_MAIN"

# --- The menu shows each window; its close box hides it; the menu shows it again, in the same
# place, and hides it: the close left the window counted as hidden.
shot=(tray-indicators-menu tray-tweak tray-receiver tray-about)
titles=("$E2E_MAIN" "$E2E_TWEAK" "$E2E_RECEIVER" "$E2E_ABOUT")
items=(Indicators Tweak "F11 F12 receiver" About)
for i in 0 1 2 3; do
    item=${items[i]} title=${titles[i]}
    e2e_menu "$item"
    x_wait_window "$title"
    e2e_wait_still "$title"
    first=$(e2e_frame "$title")
    x_screenshot "${shot[i]}" >/dev/null
    e2e_close_box "$title"
    e2e_wait_hidden "$title"
    [ -n "$(xdotool search --pid "$E2E_PID" 2>/dev/null)" ] || x_fail "the close box of $title ended the program"
    e2e_menu "$item"
    x_wait_window "$title"
    e2e_wait_still "$title"
    again=$(e2e_frame "$title")
    if [ "$item" != About ]; then
        [ "$again" = "$first" ] || x_fail "$title came back at $again, was at $first"
    else
        read -r x y w h <<<"$again"
        e2e_centred "$x" "$y" "$w" "$h" ||
            x_fail "About at $x,$y (size ${w}x$h) is not centred"
    fi
    e2e_menu "$item"
    e2e_wait_hidden "$title"
done
e2e_open_menu
x_screenshot tray-menu >/dev/null
xdotool key Escape

e2e_exit

# --- The application was minimized at Exit ("ShowCmd=2" for the Indicators window): the icon
# then brings the window up minimized, in the taskbar.
awk '/^\[/ { main = ($0 == "[TfmMain]") } main && /^ShowCmd=/ { $0 = "ShowCmd=2" } { print }' \
    "$E2E_INI" >"$E2E_INI.new" && mv "$E2E_INI.new" "$E2E_INI"
e2e_start
e2e_tray_click
main=$(xdotool search --name '^Indicators : Vistrel v5\.4$' | head -n 1)
iconic() { xprop -id "$main" WM_STATE | grep -q 'window state: Iconic'; }
x_wait_until "the stored minimized state was not applied" iconic
x_screenshot tray-minimized-at-start >/dev/null
e2e_exit
