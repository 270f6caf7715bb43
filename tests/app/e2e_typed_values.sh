#!/usr/bin/env bash
# Values typed into the Tweak window's fields with the real keyboard: the digits on their way
# (the 4 of 40000) are not taken, the Zmin/Zmax interlock and the range act when the edit is
# finished (Tab, Enter, a switch to another program, the window going away at Exit), and what
# was finished is what the settings file holds after Exit.
# Usage (under scripts/xrun): e2e_typed_values.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

# Places of the fields in the Tweak window's client area, by their rows in the Z box.
field_y() {
    case $1 in
    sbZmax) echo 114 ;;
    sbZmin) echo 138 ;;
    seXZk) echo 178 ;;
    sbHisteresis) echo 290 ;;
    seSmooth) echo 314 ;;
    *) x_fail "field_y: no field $1" ;;
    esac
}
# retype FIELD TEXT: clicks into the field and types TEXT over all of it.
retype() {
    e2e_click_in "$E2E_TWEAK" 110 "$(field_y "$1")"
    xdotool key ctrl+a
    xdotool type --delay 30 "$2"
}

# The program says when it becomes inactive: see e2e_wait_inactive below.
E2E_STDERR=$E2E_DIR/stderr.log
: >"$E2E_STDERR"
export VISTREL_E2E_STATES=1
# e2e_wait_inactive: the program has taken the loss of the focus as a switch to another program
# (a focus that comes back quickly, as on a loaded machine, is no switch to it).
e2e_wait_inactive() {
    local deadline=$(_x_deadline $X_TIMEOUT)
    until [ "$(grep "^e2e: " "$E2E_STDERR" | tail -n 1)" = "e2e: inactive" ]; do
        _x_in_time "$deadline" || x_fail "the program did not take the switch to xev"
        sleep 0.05
    done
}

e2e_start
e2e_menu Tweak
x_wait_window "$E2E_TWEAK"

# Field, typed, how the edit ends, what the field then reads. Zmax first: Zmin is typed
# above it afterwards and the interlock takes it just under Zmax when Enter is pressed.
cases=(
    "sbZmax 40000 Tab 40000"
    "sbZmin 50000 Return 39900"
    "seXZk 900 Tab 500"
    "sbHisteresis 25 Return 25"
)
for c in "${cases[@]}"; do
    read -r field typed finish shown <<<"$c"
    retype "$field" "$typed"
    # Nothing is taken while typing: the field still shows the digits as typed.
    e2e_wait_field "$typed"
    xdotool key "$finish"
    [ "$finish" = Return ] || e2e_click_in "$E2E_TWEAK" 110 "$(field_y "$field")"
    e2e_wait_field "$shown"
done

# A switch to another program ends the edit: the game gets the value in force.
retype seSmooth 99
x_start_xev
e2e_wait_inactive
x_wait_window "$E2E_TWEAK"
xdotool windowactivate "$X_WIN"
x_wait_active "$X_WIN"
e2e_wait_field 64
# An edit left open is taken when the window goes away at Exit.
retype seSmooth 9
x_screenshot typed-values >/dev/null
e2e_exit
e2e_keep_ini typed-values.ini

for check in sbZmax_Value=40000 sbZmin_Value=39900 seXZk_Value=500 sbHisteresis_Value=25 \
    seSmooth_Value=9; do
    got=$(e2e_ini_value TfmTurning "${check%%=*}")
    [ "$got" = "${check#*=}" ] || x_fail "TfmTurning ${check%%=*}=$got, expected ${check#*=}"
done
