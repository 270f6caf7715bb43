#!/usr/bin/env bash
# Fifty races of two starts at once: each time exactly one copy runs on with its icon in the
# tray, and the other shows its information box and ends with status 0 once it is closed.
# Usage (under scripts/xrun): drill_races.sh PATH-TO-vistrel-e2e [RACES]
set -euo pipefail
E2E_PROGRAM=$1
races=${2:-50}
. "$(dirname "$0")/../app/e2e_lib.sh"

for ((race = 1; race <= races; race++)); do
    echo "race $race" # the log then tells which race a failure ended
    e2e_race
    [ -z "$(xdotool search --name '^Vistrel information$' 2>/dev/null)" ] ||
        x_fail "race $race: a second information box"
    [ "$race" -ne 1 ] || x_screenshot race-1-winner-in-tray >/dev/null

    # Killed, so that the next race starts from a lock that a dead process left behind.
    kill -KILL "$E2E_PID"
    wait "$E2E_PID" 2>/dev/null || true
done
echo "$races races: one copy ran each time"
