#!/usr/bin/env bash
# Checks scripts/xrun from outside: the command's status and environment, the
# screenshot on failure, parallel runs, its time limit, a signal to it, set-up
# failures, and that every path leaves no process and no file behind.
# Usage: xrun_test.sh DIR-WITH-vistrel-xwait-AND-vistrel-xshot
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
xrun=$top/scripts/xrun
tools=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

fail() {
    echo "FAIL: $*" >&2
    failed=1
}
run() { "$xrun" --tools "$tools" "$@"; }
is_png() { [ "$(head -c 4 "$1" 2>/dev/null | tail -c 3)" = PNG ]; }

# Written by a command inside xrun: its private dir, display number and the
# PIDs of xrun's children (Xvfb, icewm, the command).
record_state() {
    echo 'p=$PPID; [ "$(cat /proc/$p/comm)" = timeout ] && p=$(cut -d" " -f4 /proc/$p/stat)'
    echo 'echo "$(dirname "$XDG_RUNTIME_DIR") ${DISPLAY#:} $(cat /proc/$p/task/*/children)"'
}
# check_nothing_left STATE-FILE WHAT: fails for anything of that session still there.
check_nothing_left() {
    local dir display pids pid
    read -r dir display pids <"$1" || { fail "$2: no state recorded"; return; }
    [ -e "$dir" ] && fail "$2: $dir left behind"
    [ -e "/tmp/.X$display-lock" ] && fail "$2: lock of display :$display left behind"
    [ -e "/tmp/.X11-unix/X$display" ] && fail "$2: socket of display :$display left behind"
    for pid in $pids; do
        kill -0 "$pid" 2>/dev/null && fail "$2: process $pid still runs"
    done
}

# What the command sees inside.
cat >"$scratch/inside.sh" <<'EOF'
want=$1
problems=
check() { eval "$1" || problems="$problems [$1]"; }
check '[ -z "${DBUS_SESSION_BUS_ADDRESS+set}" ]'
check '[ -z "${QT_SCALE_FACTOR+set}${QT_SCREEN_SCALE_FACTORS+set}" ]'
check '[ "$QT_QPA_PLATFORM" = xcb ]'
check '[ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ]'
check '[ "$VISTREL_ARTIFACTS" = "$want" ]'
check 'xdpyinfo | grep -q "dimensions: *1024x768 pixels"'
check 'xdpyinfo | grep -q "resolution: *96x96 dots per inch"'
check 'xdpyinfo | grep -q "depth of root window: *24 planes"'
[ -z "$problems" ] || { echo "inside xrun:$problems" >&2; exit 1; }
EOF
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS=2 \
    run --artifacts "$scratch/ok" -- bash -c "$(record_state) >'$scratch/ok.state'
        . '$scratch/inside.sh' '$scratch/ok'"
status=$?
[ $status -eq 0 ] || fail "a passing command gave status $status"
[ -e "$scratch/ok/xrun-failure.png" ] && fail "a screenshot was kept for a passing command"
check_nothing_left "$scratch/ok.state" "passing command"

run --artifacts "$scratch/bad" -- bash -c "$(record_state) >'$scratch/bad.state'; exit 7"
status=$?
[ $status -eq 7 ] || fail "a command's status 7 came back as $status"
is_png "$scratch/bad/xrun-failure.png" || fail "no screenshot kept for a failing command"
check_nothing_left "$scratch/bad.state" "failing command"

# Parallel sessions get displays of their own.
for i in 1 2 3; do
    run --artifacts "$scratch/par$i" -- bash -c "$(record_state) >'$scratch/par$i.state'; sleep 1" &
done
for i in 1 2 3; do
    wait -n || fail "one of three parallel runs failed"
done
displays=$(for i in 1 2 3; do cut -d' ' -f2 "$scratch/par$i.state"; done | sort -u | wc -l)
[ "$displays" -eq 3 ] || fail "three parallel runs shared displays"
for i in 1 2 3; do check_nothing_left "$scratch/par$i.state" "parallel run $i"; done

start=$SECONDS
run --artifacts "$scratch/slow" --timeout 1 -- bash -c "$(record_state) >'$scratch/slow.state'; sleep 60"
status=$?
[ $status -eq 124 ] || fail "a command over its time limit gave status $status"
[ $((SECONDS - start)) -lt 20 ] || fail "the time limit did not end the command"
is_png "$scratch/slow/xrun-failure.png" || fail "no screenshot kept for a timed-out command"
check_nothing_left "$scratch/slow.state" "timed-out command"

# A signal to xrun ends the session too.
"$xrun" --tools "$tools" --artifacts "$scratch/term" -- bash -c "$(record_state) >'$scratch/term.state'; sleep 60" &
xrun_pid=$!
for _ in $(seq 500); do
    [ -s "$scratch/term.state" ] && break
    sleep 0.02
done
kill -TERM $xrun_pid
wait $xrun_pid
status=$?
[ $status -eq 143 ] || fail "xrun ended by SIGTERM gave status $status"
check_nothing_left "$scratch/term.state" "SIGTERM"

# Set-up failures: status 125 with a reason, and the command never runs.
mkdir "$scratch/bin"
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/Xvfb"
chmod +x "$scratch/bin/Xvfb"
while IFS='|' read -r what expected args; do
    message=$(eval "$args" -- touch "$scratch/ran" 2>&1 >/dev/null)
    status=$?
    [ $status -eq 125 ] || fail "$what: status $status, expected 125"
    [[ $message == *"$expected"* ]] || fail "$what: message '$message' lacks '$expected'"
    [ -e "$scratch/ran" ] && fail "$what: the command ran"
    rm -f "$scratch/ran"
done <<EOF
Xvfb fails|Xvfb did not start|PATH="$scratch/bin:\$PATH" run --artifacts "$scratch/setup"
tools missing|cannot find vistrel-xwait|"$xrun" --tools "$scratch/none" --artifacts "$scratch/setup"
EOF

[ $failed -eq 0 ] && echo "xrun: all checks passed"
exit $failed
