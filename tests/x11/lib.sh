# Shell helpers for X tests that run under scripts/xrun. Source it from a bash
# test script:  . "$(dirname "$0")/../x11/lib.sh"
#
# Every wait is bounded (X_TIMEOUT seconds unless given); x_fail keeps a
# screenshot in $VISTREL_ARTIFACTS and ends the test. Processes started with
# x_spawn or x_start_xev are ended by PID when the script exits (the EXIT trap
# is ours: call x_cleanup from your own trap if you set one).

X_TIMEOUT=${X_TIMEOUT:-10}
X_PID=
X_STATUS=
X_WIN=
X_XEV_WIN=
X_XEV_LOG=
_x_pids=()

# Deadlines in microseconds of the wall clock; SECONDS is too coarse for short waits.
_x_deadline() { echo $((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000)); }
_x_in_time() { ((${EPOCHREALTIME//[!0-9]/} < $1)); }

# x_wait_until MESSAGE COMMAND...: waits until the command succeeds; after X_TIMEOUT seconds
# the test fails with MESSAGE.
x_wait_until() {
    local message=$1 deadline=$(_x_deadline $X_TIMEOUT)
    shift
    until "$@"; do
        _x_in_time "$deadline" || x_fail "$message"
        sleep 0.05
    done
}

# x_fail MESSAGE: reports, keeps the screen as failure-<script>.png, exits 1.
x_fail() {
    echo "FAIL: $*" >&2
    x_screenshot "failure-$(basename "$0" .sh)" >/dev/null
    exit 1
}

# x_screenshot NAME: saves the screen as $VISTREL_ARTIFACTS/NAME.png and prints the path.
x_screenshot() {
    local file=$VISTREL_ARTIFACTS/$1.png
    mkdir -p "$VISTREL_ARTIFACTS"
    if timeout 10 "$VISTREL_XSHOT" "$file" >/dev/null 2>&1; then
        echo "$file"
    else
        echo "x_screenshot: could not save $file" >&2
        return 1
    fi
}

# x_pixels NAME RRGGBB X Y W H: keeps the screen as NAME.png in the artefacts and prints how
# many of its pixels inside the rectangle have that colour: what is really on the screen there.
x_pixels() {
    local file=$VISTREL_ARTIFACTS/$1.png
    mkdir -p "$VISTREL_ARTIFACTS"
    shift
    timeout 10 "$VISTREL_XSHOT" "$file" "$@" || x_fail "could not read the screen into $file"
}

# x_root_child WINDOW: the child of the root that holds WINDOW (its frame, when a window
# manager has framed it), as 0x-hex.
x_root_child() {
    local w=$1 parent root
    root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
    while parent=$(xwininfo -id "$w" -children 2>/dev/null |
        sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [ -n "$parent" ] && [ "$((parent))" -ne "$((root))" ]; do
        w=$parent
    done
    printf '0x%x\n' "$((w))"
}

# x_frame WINDOW: "X Y W H" of the window's outer frame (the window itself when unframed).
x_frame() {
    xwininfo -id "$(x_root_child "$1")" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}

# x_pointer_to X Y [WINDOW]: puts the pointer at X,Y of the screen (of WINDOW's inside, if
# given) and returns once it is there. xdotool's --sync waits for the pointer to leave where it
# was, which takes 17 s when it is at X,Y already.
x_pointer_to() {
    local x=$1 y=$2 X Y SCREEN WINDOW
    if [ -n "${3:-}" ]; then
        read -r x y < <(xwininfo -id "$3" | awk -v x="$1" -v y="$2" '
            /Absolute upper-left X/ { ax = $NF } /Absolute upper-left Y/ { ay = $NF }
            END { print ax + x, ay + y }')
    fi
    eval "$(xdotool getmouselocation --shell)"
    [ "$X" -eq "$x" ] && [ "$Y" -eq "$y" ] || xdotool mousemove --sync "$x" "$y"
}

# x_stacked_above UPPER LOWER: whether UPPER lies above LOWER in the X server's stacking
# order of the root's children (whatever a window manager thinks of them).
x_stacked_above() {
    local up low
    up=$(x_root_child "$1")
    low=$(x_root_child "$2")
    # xwininfo lists the children top first.
    xwininfo -root -children | awk -v up="$up" -v low="$low" '
        $1 == up { u = NR } $1 == low { l = NR } END { exit !(u && l && u < l) }'
}

# x_spawn COMMAND [ARGS...]: starts it in the background; its PID is left in X_PID.
x_spawn() {
    "$@" &
    X_PID=$!
    _x_pids+=("$X_PID")
}

# x_wait_exit PID [TIMEOUT]: waits for a spawned process to end and leaves its
# status in X_STATUS; fails the test if it still runs after TIMEOUT seconds.
x_wait_exit() {
    local pid=$1 deadline=$(_x_deadline ${2:-$X_TIMEOUT})
    while kill -0 "$pid" 2>/dev/null; do
        _x_in_time "$deadline" || x_fail "process $pid still runs after ${2:-$X_TIMEOUT} s"
        sleep 0.02
    done
    X_STATUS=0
    wait "$pid" || X_STATUS=$?
}

# x_wait_window TITLE [TIMEOUT]: waits for a visible window titled exactly TITLE
# and leaves its id in X_WIN.
x_wait_window() {
    local pattern deadline=$(_x_deadline ${2:-$X_TIMEOUT}) id
    X_WIN=
    pattern="^$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
    while :; do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { X_WIN=$id; return 0; }
        _x_in_time "$deadline" || x_fail "no window \"$1\" after ${2:-$X_TIMEOUT} s"
        sleep 0.05
    done
}

# x_wait_active WINDOW [TIMEOUT]: waits until WINDOW (an id) has the focus.
x_wait_active() {
    local deadline=$(_x_deadline ${2:-$X_TIMEOUT})
    until [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; do
        _x_in_time "$deadline" || x_fail "window $1 did not get the focus"
        sleep 0.02
    done
}

# x_start_xev: opens an independent key receiver (xev) and gives it the focus.
# Sets X_XEV_WIN (its window) and X_XEV_LOG (what it saw, kept as xev.log).
# A window mapped later takes the focus (icewm focuses new windows), so start
# xev after the windows under test are up, or activate X_XEV_WIN again.
x_start_xev() {
    X_XEV_LOG=$VISTREL_ARTIFACTS/xev.log
    mkdir -p "$VISTREL_ARTIFACTS"
    x_spawn stdbuf -oL xev -name vistrel-xev -geometry 300x200+100+100 -event keyboard \
        >"$X_XEV_LOG" 2>&1
    x_wait_window vistrel-xev
    X_XEV_WIN=$X_WIN
    xdotool windowactivate "$X_XEV_WIN" 2>/dev/null || true
    x_wait_active "$X_XEV_WIN"
}

# x_key_count KEYSYM: how many presses of KEYSYM (e.g. F11) xev has seen.
x_key_count() {
    awk -v tail=", $1)," '
        /^KeyPress event/ { press = 1; next }
        press && /keysym/ { if (index($0, tail)) n++; press = 0 }
        END { print n + 0 }' "$X_XEV_LOG"
}

# x_wait_key_count KEYSYM N [TIMEOUT]: waits until xev has seen N presses of KEYSYM
# (fails at once if it saw more).
x_wait_key_count() {
    local n deadline=$(_x_deadline ${3:-$X_TIMEOUT})
    while :; do
        n=$(x_key_count "$1")
        [ "$n" -gt "$2" ] && x_fail "xev saw $n presses of $1, expected $2"
        [ "$n" -eq "$2" ] && return 0
        _x_in_time "$deadline" || x_fail "xev saw $n presses of $1 after ${3:-$X_TIMEOUT} s, expected $2"
        sleep 0.02
    done
}

# x_sentinel: closes a "nothing arrived" check. F1, which no program under test sends, is typed
# into the focused xev and awaited in its log: every key that reached xev before it is logged
# by then, so a count read afterwards is final.
x_sentinel() {
    local n
    n=$(x_key_count F1)
    xdotool key F1
    x_wait_key_count F1 $((n + 1))
}

# x_screen_size: sets X_SCREEN_W and X_SCREEN_H, the screen's size in pixels.
x_screen_size() {
    read -r X_SCREEN_W X_SCREEN_H < <(xdotool getdisplaygeometry)
}

# x_cleanup: ends what x_spawn started, newest first, by PID.
x_cleanup() {
    local i pid
    for ((i = ${#_x_pids[@]} - 1; i >= 0; i--)); do
        pid=${_x_pids[i]}
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.02
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    _x_pids=()
}
trap x_cleanup EXIT

[ -n "${DISPLAY:-}" ] && [ -n "${VISTREL_XSHOT:-}" ] && [ -n "${VISTREL_ARTIFACTS:-}" ] ||
    { echo "FAIL: run this test under scripts/xrun" >&2; exit 1; }
