#!/usr/bin/env bash
# The windows as a new user first sees them, with no settings file: Indicators, Tweak and
# receiver touch edge to edge, About comes up centred, the stored rectangles are the frames,
# every window carries the eye. A press on the tray icon released away from it is no click,
# a double click counts once. The Z sign shows its hint. A typed Zmax above the range is
# limited when the pilot switches to another program.
# Usage (under scripts/xrun): e2e_first_show.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

# The program has handled every click before this: its menu opens after them.
handled() {
    e2e_open_menu
    xdotool key Escape
}
# shown_once TITLE: the window is shown and stays so through handled().
shown_once() {
    handled
    e2e_visible_windows | grep -q -x -F "$1" || x_fail "\"$1\" is not shown: $(e2e_visible_windows | tr '\n' ',')"
}
has_eye() { # has_eye TITLE: a 32 x 32 icon on the window
    x_wait_window "$1"
    xprop -id "$X_WIN" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || x_fail "\"$1\" has no icon"
}

e2e_start
eval "$(xdotool getwindowgeometry --shell "$E2E_TRAY")"
icon_x=$((X + WIDTH / 2)) icon_y=$((Y + HEIGHT / 2))
away_x=400 away_y=300 # far from the icon and from every window the program shows

# --- Pressed on the icon, released away from it: no click. A double click toggles once.
xdotool mousemove --sync $icon_x $icon_y mousedown 1 mousemove --sync $away_x $away_y mouseup 1
handled
[ -z "$(e2e_visible_windows)" ] || x_fail "a press dragged off the icon showed: $(e2e_visible_windows)"
xdotool mousemove --sync $icon_x $icon_y click --repeat 2 --delay 80 1
shown_once "$E2E_MAIN"

# --- Shown one after the other, the windows touch edge to edge along the top.
e2e_menu Tweak
x_wait_window "$E2E_TWEAK"
e2e_menu "$E2E_RECEIVER"
x_wait_window "$E2E_RECEIVER"
for t in "$E2E_MAIN" "$E2E_TWEAK" "$E2E_RECEIVER"; do e2e_wait_still "$t"; done
read -r -a main < <(e2e_frame "$E2E_MAIN")
read -r -a tweak < <(e2e_frame "$E2E_TWEAK")
read -r -a receiver < <(e2e_frame "$E2E_RECEIVER")
x_screenshot first-show-three >/dev/null
[ "${main[0]} ${main[1]}" = "0 0" ] || x_fail "Indicators at ${main[*]}"
[ "${tweak[0]} ${tweak[1]}" = "$((main[0] + main[2])) 0" ] ||
    x_fail "Tweak at ${tweak[*]} does not touch Indicators at ${main[*]}"
[ "${receiver[0]} ${receiver[1]}" = "$((tweak[0] + tweak[2])) 0" ] ||
    x_fail "receiver at ${receiver[*]} does not touch Tweak at ${tweak[*]}"

# --- About, centred on its first show.
e2e_menu About
x_wait_window "$E2E_ABOUT"
e2e_wait_still "$E2E_ABOUT"
read -r x y w h < <(e2e_frame "$E2E_ABOUT")
x_screenshot first-show-about >/dev/null
e2e_centred "$x" "$y" "$w" "$h" ||
    x_fail "About at $x,$y (size ${w}x$h) is not centred on its first show"
for t in "$E2E_MAIN" "$E2E_TWEAK" "$E2E_RECEIVER" "$E2E_ABOUT"; do has_eye "$t"; done
e2e_menu About
e2e_wait_hidden "$E2E_ABOUT"

# --- A Zmax typed above the range is limited when the pilot switches to another program:
# that ends the edit, and the game meets the value in force.
e2e_click_zmax
xdotool key End 0
x_start_xev
x_wait_window "$E2E_TWEAK"
xdotool windowactivate "$X_WIN"
x_wait_active "$X_WIN"
e2e_wait_field 65500

# --- The sign, on while Z control is on, shows its hint under the pointer.
xdotool key F7
e2e_hint_at fmSignZ 8 8
x_screenshot first-show-sign-hint >/dev/null
xdotool key F7

# --- Exit: the stored rectangles are the windows' frames.
e2e_exit
e2e_keep_ini first-show.ini
for check in "TfmMain ${main[*]}" "TfmTurning ${tweak[*]}" "TfmRX_F11F12 ${receiver[*]}"; do
    read -r section l t fw fh <<<"$check"
    want="$l,$t,$((l + fw)),$((t + fh))"
    [ "$(e2e_ini_value "$section" NormPos)" = "$want" ] ||
        x_fail "$section NormPos=$(e2e_ini_value "$section" NormPos), frame $want"
done

# --- A run that never shows the Indicators window still stores its frame.
rm "$E2E_INI"
e2e_start
e2e_exit
[ "$(e2e_ini_value TfmMain NormPos)" = "0,0,${main[2]},${main[3]}" ] ||
    x_fail "never shown, TfmMain NormPos=$(e2e_ini_value TfmMain NormPos), frame 0,0,${main[2]},${main[3]}"
