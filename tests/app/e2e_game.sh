#!/usr/bin/env bash
# The program in front of a game, played by independent clients: xev (keys and their server
# times) and a full-screen xterm. A client focused before the start keeps the focus; a stored
# tuning rules the step controller from the start with the Indicators window never shown; the
# Z sign is on the screen over a focused full-screen window, which keeps the focus, and can
# be dragged there; walks under load (other processes busy, the program stopped for a moment
# now and then) lose no key and never send two keys closer than a tick.
# Usage (under scripts/xrun): e2e_game.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

readonly lime=00ff00
readonly side=16

# sign_pixels NAME X Y: lime pixels on the screen where the sign would be at X,Y (a shot
# NAME.png is kept).
sign_pixels() { x_pixels "$1" $lime "$2" "$3" $side $side; }
# no_sign NAME X Y: not one lime pixel there.
no_sign() { [ "$(sign_pixels "$@")" -eq 0 ]; }

# expect_sign NAME X Y: the sign is on the screen at X,Y: most of its square is lime (the
# rest is its "Z").
expect_sign() {
    local n deadline=$(_x_deadline $X_TIMEOUT)
    until n=$(sign_pixels "$1" "$2" "$3") && [ "$n" -ge $((side * side / 2)) ]; do
        _x_in_time "$deadline" || x_fail "$1: only $n lime pixels where the sign should be"
        sleep 0.1
    done
}

expect_focus() { # expect_focus WINDOW WHAT
    x_wait_active "$1"
    [ "$(xdotool getwindowfocus)" = "$1" ] || x_fail "$2: the keyboard focus is elsewhere"
}

# Presses of F11 and F12 as xev saw them: "time keysym" a line.
injected_presses() {
    awk '/^KeyPress event/ { p = 1; next }
        p && /time [0-9]+,/ { match($0, /time [0-9]+/); t = substr($0, RSTART + 5, RLENGTH - 5) }
        p && /keysym/ { if (index($0, ", F11),")) print t, "F11"; if (index($0, ", F12),")) print t, "F12"; p = 0 }' \
        "$X_XEV_LOG"
}

# The stored tuning: mode "3", Zmax below the output gauge's design range 30000..35500.
printf '[TfmTurning]\nsbZmax_Value=20000\nrgZtype_ItemIndex=0\n' >"$E2E_INI"

# --- A client that had the focus before the start keeps it all along (some, as Windows games
# under Wine, never take it back by themselves); F7 reaches it without a click.
x_start_xev
xdotool key a # the user was typing there: a window manager may still focus a new window
x_spawn sh -c 'exec xprop -root -spy _NET_ACTIVE_WINDOW >"$0"' "$E2E_DIR/active.log"
spy=$X_PID
e2e_start
expect_focus "$X_XEV_WIN" "after the start-up"
kill "$spy"
wait "$spy" 2>/dev/null || true
cp "$E2E_DIR/active.log" "$VISTREL_ARTIFACTS/game-active-during-start.log"
xev_hex=$(printf '0x%x' "$X_XEV_WIN")
awk -v xev="$xev_hex" '$NF != xev { bad = 1 } END { exit bad }' "$E2E_DIR/active.log" ||
    x_fail "the focus left xev during the start-up: $(awk '{print $NF}' "$E2E_DIR/active.log" | tr '\n' ' ')"
xdotool key F7
expect_sign game-sign-over-xev 0 0
# No device: the input Z rests at 0, below Zmin 100, so the walk goes down to -6.
x_wait_key_count F12 6
sleep 0.3
x_sentinel
x_wait_key_count F12 6
[ "$(x_key_count F11)" -eq 0 ] || x_fail "F11 while the head rests"
e2e_visible_windows | grep -q -x -F "$E2E_MAIN" && x_fail "the Indicators window was shown"

# --- A focused full-screen window: the sign is on top of it, and it keeps the focus. First
# a game started while the sign is up, then the sign switched on over the game.
x_spawn xterm -fullscreen -title vistrel-fullscreen
x_wait_window vistrel-fullscreen
fullscreen=$X_WIN
xdotool windowactivate "$fullscreen" 2>/dev/null || true
expect_focus "$fullscreen" "the full-screen xterm"
expect_sign game-fullscreen-started 0 0
xdotool key F7
x_wait_until "the sign stays on the screen after F7" no_sign game-fullscreen-off 0 0
xdotool key F7
expect_sign game-fullscreen-sign 0 0
expect_focus "$fullscreen" "showing the sign"
# Another window in front and then the full-screen one again, raised by the window manager.
xdotool windowactivate "$X_XEV_WIN"
x_wait_active "$X_XEV_WIN"
xdotool windowactivate "$fullscreen"
expect_focus "$fullscreen" "the full-screen xterm again"
expect_sign game-fullscreen-raised 0 0
# Dragged by its middle over the full-screen window, which keeps the focus.
sign_grip=8 # a point of the sign, which stands at 0,0
xdotool mousemove --sync $sign_grip $sign_grip mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --sync $((sign_grip + step * 25)) $((sign_grip + step * 20))
done
xdotool mouseup 1
expect_sign game-fullscreen-dragged 100 80
expect_focus "$fullscreen" "dragging the sign"
xdotool key F7
x_wait_until "the sign stays on the screen after F7" no_sign game-fullscreen-hidden 100 80
kill "$(xdotool getwindowpid "$fullscreen")"

# --- Walks under load, to xev: 17 swings between -6 and +6, twelve keys each.
xdotool windowactivate "$X_XEV_WIN"
expect_focus "$X_XEV_WIN" "xev again"
e2e_device plug
e2e_device axes 32767 32767 65535
x_spawn sh -c 'while :; do :; done'
busy=("$X_PID")
x_spawn sh -c 'while :; do :; done'
busy+=("$X_PID")
# Late ticks: the program stopped for 30 ms every 80 ms or so.
x_spawn sh -c 'while kill -STOP "$0" && sleep 0.03 && kill -CONT "$0" && sleep 0.05; do :; done' \
    "$E2E_PID"
pulses=$X_PID
xdotool key F7
f11=0
f12=6
for swing in $(seq 17); do
    if ((swing % 2)); then
        e2e_device axes 32767 32767 0 # leaning in: ZOut far above Zmax
        f11=$((f11 + 12))
        x_wait_key_count F11 $f11 30
    else
        e2e_device axes 32767 32767 65535
        f12=$((f12 + 12))
        x_wait_key_count F12 $f12 30
    fi
done
kill "$pulses" "${busy[@]}"
wait "$pulses" "${busy[@]}" 2>/dev/null || true
kill -CONT "$E2E_PID"
sleep 0.3
x_sentinel
[ "$(x_key_count F11)" -eq $f11 ] && [ "$(x_key_count F12)" -eq $f12 ] ||
    x_fail "xev saw $(x_key_count F11) F11 and $(x_key_count F12) F12, expected $f11 and $f12"
injected_presses >"$VISTREL_ARTIFACTS/game-key-times.txt"
read -r closest count < <(awk 'NR > 1 { d = $1 - last; if (min == "" || d < min) min = d }
    { last = $1 } END { print min, NR }' "$VISTREL_ARTIFACTS/game-key-times.txt")
echo "keys: $count, closest two ${closest} ms apart"
[ "$closest" -ge 19 ] || x_fail "two keys $closest ms apart (see game-key-times.txt)"
xdotool key F7

e2e_exit
