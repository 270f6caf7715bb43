#!/usr/bin/env bash
# The real program with a head tracker as the kernel presents it: an emulated event node
# without any button (udev's accelerometer), found through udev and read by SDL's Linux
# backend. With Z control on, a lean past Zmax sends F11 to an independent focused client
# and leaning back sends F12; the unplugged and replugged device drives it again. A second
# node this user may not read is named on the program's standard error, with the reason.
# Usage (under scripts/xrun): e2e_evdev.sh PATH-TO-vistrel PATH-TO-vistrel-evdev-bed
set -euo pipefail
E2E_PROGRAM=$1
bed_exe=$2
. "$(dirname "$0")/e2e_lib.sh"

# The bed keeps its folders in this test's own; it ends on SIGTERM from the clean-up.
coproc BED { TMPDIR=$E2E_DIR exec "$bed_exe"; }
_x_pids+=("$BED_PID")
read -r -t "$X_TIMEOUT" state rest <&"${BED[0]}" || x_fail "the device bed did not start"
if [ "$state" = unavailable ]; then
    echo "SKIP: emulated input devices unavailable: $rest"
    exit 77
fi
[ "$state" = ready ] || x_fail "the device bed failed: $state $rest"
read -r bed_dir bed_preload <<<"$rest"
# at_least KEYSYM N: waits until xev has seen N presses of KEYSYM or more.
at_least() {
    local deadline=$(_x_deadline $X_TIMEOUT)
    until [ "$(x_key_count "$1")" -ge "$2" ]; do
        _x_in_time "$deadline" || x_fail "xev saw $(x_key_count "$1") presses of $1, expected $2 or more"
        sleep 0.02
    done
}
hidden=$(bed plug buttonless)
hidden_node=$(bed deny $hidden)
hidden_node=${hidden_node# }
node=$(bed plug buttonless)
bed move $node 32767 32767 65535 >/dev/null # leaning back, below the range

# Only the program sees the devices.
E2E_STDERR=$E2E_DIR/stderr.log
: >"$E2E_STDERR"
UMOCKDEV_DIR=${bed_dir#UMOCKDEV_DIR=} LD_PRELOAD=${bed_preload#LD_PRELOAD=} e2e_start
# The node it may not read is named once, with the reason.
unreadable="Cannot read $hidden_node: permission denied"
said=$(grep -c -x -F "$unreadable" "$E2E_STDERR" || true)
cp "$E2E_STDERR" "$VISTREL_ARTIFACTS/stderr.log"
[ "$said" = 1 ] || x_fail "\"$unreadable\" said $said times on stderr"
# The Indicators window shown once applies the Tweak window's output range (100..65500).
e2e_tray_click
x_wait_window "$E2E_MAIN"
x_screenshot evdev-indicators >/dev/null
sleep 0.6 # no double click
e2e_tray_click
e2e_wait_hidden "$E2E_MAIN"

x_start_xev
xdotool key F7
x_wait_active "$X_XEV_WIN" 1
# Leaning back below the range walks the view down with F12; leaning in past Zmax, up with F11.
at_least F12 1
bed move $node 32767 32767 0 >/dev/null
at_least F11 1
# Unplugged while leaning in, the last values stay (the keys stop once the view is at its
# end); plugged back and leaning back, F12 comes again.
bed unplug $node >/dev/null
f12=$(x_key_count F12)
node=$(bed plug buttonless)
bed move $node 32767 32767 65535 >/dev/null
at_least F12 $((f12 + 1))
x_wait_active "$X_XEV_WIN" 1
echo "F11 $(x_key_count F11), F12 $(x_key_count F12)"
xdotool key F7
e2e_exit
