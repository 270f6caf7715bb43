#!/usr/bin/env bash
# "Keys only to the game" with two independent clients, xev A (the game) and xev B: with the
# item on, the client in front when Z control is switched on gets the keys; while B is in
# front the keys wait and the Z sign is grey; back in A they arrive there, none at B. The item
# is kept in the settings file and in force after a restart.
# The head tracker is an emulated kernel input device read through udev, as in e2e_evdev.sh;
# where the bed cannot run, the test variant's virtual device stands in.
# Usage (under scripts/xrun): e2e_keys_to_game.sh PATH-TO-vistrel PATH-TO-vistrel-e2e [PATH-TO-BED]
set -euo pipefail
E2E_PROGRAM=$1
e2e_variant=$2
bed_exe=${3:-}
. "$(dirname "$0")/e2e_lib.sh"

readonly lime=00ff00 grey=808080 side=16

# --- The head tracker: a node of the bed, or the virtual device.
node=
if [ -n "$bed_exe" ]; then
    coproc BED { TMPDIR=$E2E_DIR exec "$bed_exe"; }
    _x_pids+=("$BED_PID")
    read -r -t "$X_TIMEOUT" state rest <&"${BED[0]}" || x_fail "the device bed did not start"
    case $state in
    ready) read -r bed_dir bed_preload <<<"$rest" ;;
    unavailable) echo "e2e: emulated input devices unavailable ($rest): the virtual device stands in" ;;
    *) x_fail "the device bed failed: $state $rest" ;;
    esac
fi
if [ "${state:-}" = ready ]; then
    node=$(bed plug buttonless)
    lean() { bed move $node 32767 32767 "$1" >/dev/null; }
    start() { UMOCKDEV_DIR=${bed_dir#UMOCKDEV_DIR=} LD_PRELOAD=${bed_preload#LD_PRELOAD=} e2e_start; }
else
    cp "$e2e_variant" "$E2E_BIN"
    lean() { e2e_device axes 32767 32767 "$1"; }
    start() {
        e2e_start
        e2e_device plug
        lean $upright
    }
fi
# Z as the device reads it: leaning in past the range, and upright inside it.
readonly lean_in=0 upright=32767
[ -z "$node" ] || lean $upright
# Mode "3" and Z max 50000: the upright head lies inside the range, leaning in walks to +6 and
# leaning back walks to 0, six keys each way.
printf '[TfmTurning]\nsbZmax_Value=50000\nrgZtype_ItemIndex=0\n' >"$E2E_INI"

# --- The two clients, kept over the restart. B's log is its own; A's is xev's usual one.
b_log=$VISTREL_ARTIFACTS/xev-b.log
b_count() { X_XEV_LOG=$b_log x_key_count "$1"; }
start_clients() {
    x_start_xev
    a=$X_XEV_WIN
    x_spawn stdbuf -oL xev -name vistrel-xev-b -geometry 300x200+420+100 -event keyboard \
        >"$b_log" 2>&1
    x_wait_window vistrel-xev-b
    b=$X_WIN
}
focus() { # focus WINDOW
    xdotool windowactivate "$1" 2>/dev/null || true
    x_wait_active "$1"
}
# sign_is COLOUR: most of the sign's square in the top-left corner is that colour (the rest
# is its "Z"); a shot is kept.
sign_is() {
    local n deadline=$(_x_deadline $X_TIMEOUT)
    until n=$(x_pixels "sign-$1" "$1" 0 0 $side $side) && [ "$n" -ge $((side * side / 2)) ]; do
        _x_in_time "$deadline" || x_fail "the Z sign is not $1: $n such pixels"
        sleep 0.05
    done
}
# nothing_at_b: B, focused, has seen no step key: a sentinel typed into it closes the count.
nothing_at_b() {
    X_XEV_LOG=$b_log x_sentinel
    [ "$(b_count F11) $(b_count F12)" = "0 0" ] ||
        x_fail "B saw F11 $(b_count F11), F12 $(b_count F12) while A was the game"
}

start
start_clients
focus "$a"

# --- The item on, from the tray menu: written at once.
e2e_menu "Keys only to the game"
item_stored() { [ "$(e2e_ini_value Vistrel KeysOnlyToGame 2>/dev/null)" = True ]; }
x_wait_until "the item was not written" item_stored
focus "$a"

# Z control on with A in front: A is the game. Leaning in sends six F11 there.
xdotool key F7
e2e_wait_sign shown
sign_is $lime
lean $lean_in
x_wait_key_count F11 6
x_sentinel

# B in front, leaning back: the six F12 wait, the sign turns grey, B gets nothing.
focus "$b"
lean $upright
sign_is $grey
nothing_at_b

# A in front again: the six F12 arrive there, the sign is lime again.
focus "$a"
x_wait_key_count F12 6
sign_is $lime
x_sentinel
[ "$(x_key_count F11) $(x_key_count F12)" = "6 6" ] ||
    x_fail "A saw F11 $(x_key_count F11), F12 $(x_key_count F12), expected 6 and 6"
[ "$(b_count F11) $(b_count F12)" = "0 0" ] || x_fail "B saw step keys after A had the focus again"
xdotool key F7
e2e_wait_sign hidden
e2e_exit
e2e_keep_ini first-run.ini

# --- After a restart the item is on from the start: with B in front, leaning in sends
# nothing there; back in A the six F11 arrive.
[ -z "$node" ] || lean $upright
start
item_stored || x_fail "the item was not kept"
focus "$a"
xdotool key F7
e2e_wait_sign shown
sign_is $lime
focus "$b"
lean $lean_in
sign_is $grey
nothing_at_b
focus "$a"
x_wait_key_count F11 12
sign_is $lime
x_sentinel
[ "$(x_key_count F11) $(x_key_count F12)" = "12 6" ] ||
    x_fail "A saw F11 $(x_key_count F11), F12 $(x_key_count F12) in all, expected 12 and 6"
[ "$(b_count F11) $(b_count F12)" = "0 0" ] || x_fail "B saw step keys after the restart"
xdotool key F7
e2e_wait_sign hidden
e2e_exit
