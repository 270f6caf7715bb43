#!/usr/bin/env bash
# CPU and wake-ups of the program against the floor and an event-driven peer, all running
# side by side on this X display (run it under scripts/xrun): in the tray with no device, in
# the tray with Z control off and on (the head tracker at rest in both), in the tray with the
# head moving, and with the Indicators window shown, the track on and the head moving, where
# the X server's CPU is added to the program's.
#
# Usage: costs.sh BENCH_DIR [SECONDS [PROGRAM EVDEV_BED]]
#   BENCH_DIR  where vistrel-bench-floor and vistrel-bench-program were built
#   SECONDS    length of each measurement (default 10)
#   PROGRAM, EVDEV_BED  the program as it ships and tests/support's vistrel-evdev-bed: adds
#              the program on emulated kernel input devices, the road of a real device (udev,
#              the event node, SDL's Linux backend): at rest with no device and with a head
#              tracker that reported once, the tray's eye moving and still; then in flight,
#              the bed writing a report every 4 ms, with Z control off and on, beside evtest
#              reading the same node (three runs of each, medians)
# Prints "result NAME VALUE" lines: CPU in percent of one core, wake-ups per second (the
# times a thread of the process was put on a processor, the third figure of
# /proc/PID/task/*/schedstat, summed over its threads), resident memory in KiB; in flight,
# wake-ups per report (over the reports the bed wrote in the same seconds) and the reports
# per second, each run's figures on "flight NAME_RUN VALUE" lines before the medians.
set -euo pipefail

bench=$1
seconds=${2:-10}
real_program=${3:-}
evdev_bed=${4:-}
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
forget() { # forget PID: a process already ended and waited for
    local p kept=()
    for p in "${pids[@]}"; do
        [ "$p" = "$1" ] || kept+=("$p")
    done
    pids=("${kept[@]}")
}

xserver=$(pgrep -P "$PPID" -x Xvfb || true)
[ -n "$xserver" ] || { echo "costs.sh: run me under scripts/xrun (no Xvfb beside me)" >&2; exit 2; }

# The copy keeps its settings file beside it, away from the build tree.
cp "$bench/vistrel-bench-program" "$tmp/program"
"$bench/vistrel-bench-floor" &
floor=$!
pids+=("$floor")
# The peer: a joystick-to-key mapper in the tray, with a home of its own and a device folder
# that holds no joystick.
peer=
if command -v qjoypad >/dev/null 2>&1; then
    mkdir -p "$tmp/peer-home" "$tmp/no-devices"
    HOME="$tmp/peer-home" qjoypad --device="$tmp/no-devices" >"$tmp/peer.log" 2>&1 &
    peer=$!
    pids+=("$peer")
fi
"$tmp/program" --no-device >"$tmp/program.log" 2>&1 &
prog=$!
pids+=("$prog")

# CPU time of a process so far in nanoseconds, and the times its threads were put on a
# processor, summed over its threads: finer than the clock ticks of /proc/PID/stat.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.0f", ns }'; }
runs() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $3 } END { printf "%.0f", n }'; }
rss_kib() { awk '$1 == "VmRSS:" { print $2 }' /proc/"$1"/status; }
now_us() { echo "${EPOCHREALTIME/./}"; }

# measure NAME PID...: CPU and wake-ups of the processes together over SECONDS, and the
# floor's and the peer's beside them.
measure() {
    local name=$1 before=0 after=0 wBefore=0 wAfter=0 floorBefore floorAfter fwBefore fwAfter
    local peerBefore=0 peerAfter=0 pwBefore=0 pwAfter=0 start end pid
    shift
    start=$(now_us)
    floorBefore=$(cpu_ns "$floor")
    fwBefore=$(runs "$floor")
    if [ -n "$peer" ]; then peerBefore=$(cpu_ns "$peer"); pwBefore=$(runs "$peer"); fi
    for pid in "$@"; do
        before=$((before + $(cpu_ns "$pid")))
        wBefore=$((wBefore + $(runs "$pid")))
    done
    sleep "$seconds"
    floorAfter=$(cpu_ns "$floor")
    fwAfter=$(runs "$floor")
    if [ -n "$peer" ]; then peerAfter=$(cpu_ns "$peer"); pwAfter=$(runs "$peer"); fi
    for pid in "$@"; do
        after=$((after + $(cpu_ns "$pid")))
        wAfter=$((wAfter + $(runs "$pid")))
    done
    end=$(now_us)
    awk -v n="$name" -v p=$((after - before)) -v f=$((floorAfter - floorBefore)) \
        -v q=$((peerAfter - peerBefore)) -v w=$((wAfter - wBefore)) -v fw=$((fwAfter - fwBefore)) \
        -v pw=$((pwAfter - pwBefore)) -v peer="$peer" -v us=$((end - start)) 'BEGIN {
            printf "result cpu_%s %.2f\nresult cpu_floor_%s %.2f\n", n, p / us / 10, n, f / us / 10
            printf "result wake_%s %.1f\nresult wake_floor_%s %.1f\n", n, w * 1e6 / us, n, fw * 1e6 / us
            if (peer != "")
                printf "result cpu_peer_%s %.2f\nresult wake_peer_%s %.1f\n", n, q / us / 10, n, pw * 1e6 / us
        }'
}

# The start-up timer hides the windows after 100 ms; give the start a moment to settle.
sleep 2
measure no_device "$prog"
echo "result rss_no_device_kib $(rss_kib "$prog")"
echo "result rss_floor_kib $(rss_kib "$floor")"
[ -z "$peer" ] || echo "result rss_peer_kib $(rss_kib "$peer")"
kill -TERM "$prog"
wait "$prog" 2>/dev/null || true
pids=("$floor" ${peer:+"$peer"})

# The program as it ships, on the emulated kernel input devices (tests/support/evdev): at rest
# with no device and with a head tracker that reported once, the eye moving (as from start)
# and still (after Z control was switched on and off); then in flight, the bed writing a
# report every 4 ms, beside evtest reading the same node. Its resident memory is left out:
# the emulation's libraries are preloaded into it.
if [ -n "$real_program" ] && [ -n "$evdev_bed" ]; then
    mkdir -p "$tmp/real" "$tmp/bed"
    cp "$real_program" "$tmp/real/vistrel"
    coproc BED { TMPDIR=$tmp/bed exec "$evdev_bed"; }
    pids+=("$BED_PID")
    bed() { # bed COMMAND...: one command; prints what follows "ok"
        local answer
        echo "$*" >&"${BED[1]}"
        read -r -t 10 answer <&"${BED[0]}" && [ "${answer%% *}" = ok ] || return 1
        echo "${answer#ok}"
    }
    state=
    read -r -t 10 state rest <&"${BED[0]}" || true
    if [ "$state" = ready ]; then
        read -r bed_dir bed_preload <<<"$rest"
        bed_env=(UMOCKDEV_DIR="${bed_dir#UMOCKDEV_DIR=}" LD_PRELOAD="${bed_preload#LD_PRELOAD=}")
        start_real() {
            env "${bed_env[@]}" "$tmp/real/vistrel" >>"$tmp/real.log" 2>&1 &
            real=$!
            pids+=("$real")
            sleep 2
        }
        stop_real() {
            kill -TERM "$real"
            wait "$real" 2>/dev/null || true
            forget "$real"
        }
        # The eye moves from start; Z control switched on and off again, it stands still.
        still_eye() {
            xdotool key F7
            sleep 0.5
            xdotool key F7
            sleep 1
        }
        start_real
        measure rest_none_eye "$real"
        still_eye
        measure rest_none_still "$real"
        stop_real
        # At rest in the middle, as the virtual one below.
        node=$(bed plug buttonless) && bed move $node 32767 32767 34735 >/dev/null || node=
    fi
    if [ -n "${node:-}" ]; then
        start_real
        measure rest_node_eye "$real"
        still_eye
        measure rest_node_still "$real"
        # In flight: the program (Z control off, then on) and evtest on the same node, in the
        # same seconds; wake-ups per report are a process's wake-ups over the reports the bed
        # wrote meanwhile. Three runs of each, medians at the end.
        env "${bed_env[@]}" evtest "/dev/input/event${node// /}" >/dev/null 2>&1 &
        evtest=$!
        pids+=("$evtest")
        # flight NAME RUN: the program and evtest side by side over SECONDS.
        flight() {
            local sent0 sent1 p0 p1 pw0 pw1 e0 e1 ew0 ew1 start end
            sent0=$(bed sent) || return 1
            start=$(now_us)
            p0=$(cpu_ns "$real") pw0=$(runs "$real") e0=$(cpu_ns "$evtest") ew0=$(runs "$evtest")
            sleep "$seconds"
            p1=$(cpu_ns "$real") pw1=$(runs "$real") e1=$(cpu_ns "$evtest") ew1=$(runs "$evtest")
            end=$(now_us)
            sent1=$(bed sent) || return 1
            awk -v n="$1_$2" -v r=$((sent1 - sent0)) -v us=$((end - start)) \
                -v p=$((p1 - p0)) -v pw=$((pw1 - pw0)) -v e=$((e1 - e0)) -v ew=$((ew1 - ew0)) 'BEGIN {
                    printf "flight reports_per_s_%s %.1f\n", n, r * 1e6 / us
                    printf "flight cpu_%s %.2f\nflight cpu_evtest_%s %.2f\n", n, p / us / 10, n, e / us / 10
                    if (r > 0)
                        printf "flight wpr_%s %.3f\nflight wpr_evtest_%s %.3f\n", n, pw / r, n, ew / r
                }'
        }
        if bed wave $node >/dev/null && sleep 1 && kill -0 "$evtest" 2>/dev/null; then
            for run in 1 2 3; do
                flight flight_off $run
                xdotool key F7
                sleep 1
                flight flight_on $run
                xdotool key F7
                sleep 0.5
            done >"$tmp/flight.txt"
            bed still >/dev/null
            cat "$tmp/flight.txt"
            # The median of the three runs of each figure.
            awk '$1 == "flight" {
                    k = $2; sub(/_[0-9]+$/, "", k); v[k] = v[k] " " $3 }
                END {
                    for (k in v) {
                        n = split(substr(v[k], 2), a, " ")
                        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
                            if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
                        printf "result %s %s\n", k, a[int((n + 1) / 2)]
                    }
                }' "$tmp/flight.txt"
        else
            echo "costs.sh: evtest did not start or the bed did not wave; in flight is left out" >&2
        fi
        kill -TERM "$evtest" 2>/dev/null || true
        wait "$evtest" 2>/dev/null || true
        forget "$evtest"
        stop_real
    else
        echo "costs.sh: no emulated device ($state ${rest:-}), its state is left out" >&2
    fi
    kill -TERM "$BED_PID" 2>/dev/null || true
    wait "$BED_PID" 2>/dev/null || true
    pids=("$floor" ${peer:+"$peer"})
fi

# The same program with its head tracker, at rest in the middle.
"$tmp/program" >"$tmp/program.log" 2>&1 &
prog=$!
pids+=("$prog")
sleep 2
measure tray_off "$prog"
echo "result rss_tray_kib $(rss_kib "$prog")"

xdotool key F7
sleep 1
measure tray_on "$prog"
xdotool key F7
sleep 0.5

# The head moving, a report every 4 ms, the windows hidden.
kill -USR1 "$prog"
sleep 1
measure tray_moving "$prog"
# The peer's icon would sit where the program's is looked for.
if [ -n "$peer" ]; then
    kill -TERM "$peer"
    wait "$peer" 2>/dev/null || true
    pids=("$floor" "$prog")
    peer=
    sleep 1
fi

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
sleep 1
measure shown "$prog" "$xserver"
if [ -n "${VISTREL_XSHOT:-}" ] && [ -n "${VISTREL_ARTIFACTS:-}" ]; then
    "$VISTREL_XSHOT" "$VISTREL_ARTIFACTS/costs-shown.png" >/dev/null 2>&1 || true
fi
