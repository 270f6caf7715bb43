#!/usr/bin/env bash
# Fifty races of two starts at once: each time exactly one copy runs on with its icon in the
# tray, and the other shows its information box and ends with status 0 once it is closed.
# Usage (under scripts/xrun): drill_races.sh PATH-TO-vistrel-e2e [RACES]
set -euo pipefail
E2E_PROGRAM=$1
races=${2:-50}
. "$(dirname "$0")/../app/e2e_lib.sh"

for ((race = 1; race <= races; race++)); do
    x_spawn "$E2E_BIN" </dev/null
    a=$X_PID
    x_spawn "$E2E_BIN" </dev/null
    b=$X_PID

    x_wait_window "Vistrel information"
    box=$X_WIN
    loser=$(xdotool getwindowpid "$box")
    case $loser in
    "$a") E2E_PID=$b ;;
    "$b") E2E_PID=$a ;;
    *) x_fail "race $race: the information box belongs to neither start (pid $loser)" ;;
    esac
    xdotool windowactivate "$box" 2>/dev/null || true
    x_wait_active "$box"
    xdotool key Return
    x_wait_exit "$loser"
    [ "$X_STATUS" -eq 0 ] || x_fail "race $race: the second copy ended with status $X_STATUS"

    kill -0 "$E2E_PID" 2>/dev/null || x_fail "race $race: neither copy kept running"
    e2e_wait_tray
    e2e_wait_no_window
    [ -z "$(xdotool search --name '^Vistrel information$' 2>/dev/null)" ] ||
        x_fail "race $race: a second information box"
    [ "$race" -ne 1 ] || x_screenshot race-1-winner-in-tray >/dev/null

    # Killed, so that the next race starts from a lock that a dead process left behind.
    kill -KILL "$E2E_PID"
    wait "$E2E_PID" 2>/dev/null || true
done
echo "$races races: one copy ran each time"
