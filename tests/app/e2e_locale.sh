#!/usr/bin/env bash
# Every window under one locale, each showing a hint of its own, and the box of a search that
# finds no head tracker, kept as screenshots in the artefacts (locale-<LANG>-<window>.png):
# English under C, the Russian texts as written under ru_RU.UTF-8.
# Usage (under scripts/xrun): e2e_locale.sh PATH-TO-vistrel-e2e LOCALE
set -euo pipefail
E2E_PROGRAM=$1
export LANG=$2
unset LC_ALL LC_MESSAGES LANGUAGE
. "$(dirname "$0")/e2e_lib.sh"

# shot NAME: keeps the screen, then takes the pointer to where no window is and waits for the
# hint to go (a tall one would pass for the tray menu).
shot() {
    x_screenshot "locale-${LANG%%[._]*}-$1" >/dev/null
    x_pointer_to 900 600
    x_wait_until "a hint stays shown" no_hint
}
no_hint() { [ -z "$(e2e_hint_window)" ]; }

e2e_start

e2e_menu Indicators
e2e_hint_at "$E2E_MAIN" 130 140 # the X and Y indicator
shot indicators

e2e_menu Tweak
e2e_hint_at "$E2E_TWEAK" 110 114 # Z max
shot tweak

e2e_menu "$E2E_RECEIVER"
e2e_hint_at "$E2E_RECEIVER" 40 200 # the Position Z box
shot receiver

e2e_menu About
x_wait_window "$E2E_ABOUT"
e2e_wait_still "$E2E_ABOUT"
shot about

xdotool key F7
x_wait_window fmSignZ
e2e_hint_at fmSignZ 6 6
shot sign
xdotool key F7
e2e_wait_hidden fmSignZ

# No head tracker: the search ends in the warning box.
e2e_menu About
e2e_wait_hidden "$E2E_ABOUT"
e2e_click_in "$E2E_TWEAK" 248 120 # Search Vistrel
x_wait_window "Vistrel warning"
e2e_wait_still "Vistrel warning"
shot box
e2e_close_box "Vistrel warning"
e2e_wait_hidden "Vistrel warning"

e2e_exit
echo PASS
