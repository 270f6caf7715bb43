#!/usr/bin/env bash
# CPU of the program against the floor, both running side by side on this X display
# (run it under scripts/xrun): in the tray with Z control off, in the tray with Z control on
# (the head tracker at rest in both), and with the Indicators window shown, the track on and
# the head moving, where the X server's CPU is added to the program's.
#
# Usage: costs.sh BENCH_DIR [SECONDS]
#   BENCH_DIR  where vistrel-bench-floor and vistrel-bench-program were built
#   SECONDS    length of each measurement (default 10)
# Prints "result NAME VALUE" lines, CPU in percent of one core.
set -euo pipefail

bench=$1
seconds=${2:-10}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-costs.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

xserver=$(pgrep -P "$PPID" -x Xvfb || true)
[ -n "$xserver" ] || { echo "costs.sh: run me under scripts/xrun (no Xvfb beside me)" >&2; exit 2; }

# The copy keeps its settings file beside it, away from the build tree.
cp "$bench/vistrel-bench-program" "$tmp/program"
"$bench/vistrel-bench-floor" &
floor=$!
pids+=("$floor")
"$tmp/program" >"$tmp/program.log" 2>&1 &
prog=$!
pids+=("$prog")

# CPU time of a process so far in nanoseconds, summed over its threads: finer than the clock
# ticks of /proc/PID/stat, which on an idle machine leave the floor at a dozen ticks a run.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.0f", ns }'; }
now_us() { echo "${EPOCHREALTIME/./}"; }

# measure NAME PID...: CPU of the processes together over SECONDS, and the floor's beside it.
measure() {
    local name=$1 before=0 after=0 floorBefore floorAfter start end pid
    shift
    start=$(now_us)
    floorBefore=$(cpu_ns "$floor")
    for pid in "$@"; do before=$((before + $(cpu_ns "$pid"))); done
    sleep "$seconds"
    floorAfter=$(cpu_ns "$floor")
    for pid in "$@"; do after=$((after + $(cpu_ns "$pid"))); done
    end=$(now_us)
    awk -v n="$name" -v p=$((after - before)) -v f=$((floorAfter - floorBefore)) \
        -v us=$((end - start)) 'BEGIN {
            printf "result cpu_%s %.2f\nresult cpu_floor_%s %.2f\n", n, p / us / 10, n, f / us / 10 }'
}

# The start-up timer hides the windows after 100 ms; give the start a moment to settle.
sleep 2
measure tray_off "$prog"

xdotool key F7
sleep 1
measure tray_on "$prog"
xdotool key F7
sleep 0.5

# The one icon in the tray sits at the right end of icewm's task bar on xrun's screen.
xdotool mousemove 1011 755 click 1
window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Indicators : Vistrel v5\.4$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || { echo "costs.sh: the Indicators window did not show" >&2; exit 1; }
# "Show Track", then the pointer out of the way and the head moving.
xdotool mousemove --window "$window" 240 352 click 1
xdotool mousemove 600 600
kill -USR1 "$prog"
sleep 1
measure shown "$prog" "$xserver"
if [ -n "${VISTREL_XSHOT:-}" ] && [ -n "${VISTREL_ARTIFACTS:-}" ]; then
    "$VISTREL_XSHOT" "$VISTREL_ARTIFACTS/costs-shown.png" >/dev/null 2>&1 || true
fi
