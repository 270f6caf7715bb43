# Helpers for the end-to-end tests of the program under scripts/xrun. Source it from a bash
# test script after setting E2E_PROGRAM (the built test variant):
#   E2E_PROGRAM=$1; . "$(dirname "$0")/e2e_lib.sh"
#
# The program is copied into a directory of its own, so its settings file (kept beside the
# executable) starts absent and is private to the test: E2E_BIN and E2E_INI. Its virtual head
# tracker is driven with e2e_device (see DeviceScript.h). Waits are bounded as in lib.sh.

. "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"

E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-e2e.XXXXXX")
E2E_BIN=$E2E_DIR/bin/vistrel
E2E_INI=$E2E_DIR/bin/Vistrel.ini
E2E_PID=
E2E_TRAY=
mkdir -p "$E2E_DIR/bin"
cp "$E2E_PROGRAM" "$E2E_BIN" || { echo "FAIL: cannot copy $E2E_PROGRAM" >&2; exit 1; }
trap 'x_cleanup; exec 7>&- 2>/dev/null; rm -rf "$E2E_DIR"' EXIT

readonly E2E_MAIN="Indicators : Vistrel v5.4"
readonly E2E_TWEAK="Tweak : Vistrel v5.4"
readonly E2E_RECEIVER="F11 F12 receiver"
readonly E2E_ABOUT="About: Vistrel v5.4"
# Tray menu items, in menu order.
readonly E2E_MENU=(Indicators Tweak "F11 F12 receiver" "Keys only to the game" About Exit)

# e2e_start [PROGRAM]: starts the program (default E2E_BIN) with its device script on fd 7
# and waits until it lives in the tray with no window shown; E2E_PID is its PID.
e2e_start() {
    e2e_launch "$@"
    e2e_wait_tray
    e2e_wait_no_window
}

# e2e_launch [PROGRAM]: the same without the waits. The program's stderr is added to the file
# E2E_STDERR when that is set.
e2e_launch() {
    local fifo=$E2E_DIR/device.$RANDOM
    mkfifo "$fifo"
    exec 7<>"$fifo"
    # A background command's stdin would be /dev/null: the FIFO is opened in the child, which
    # then becomes the program (same PID). fd 7 stays with this script only.
    x_spawn sh -c '[ -z "$2" ] || exec 2>>"$2"; exec "$0" <"$1"' "${1:-$E2E_BIN}" "$fifo" \
        "${E2E_STDERR:-}" 7>&-
    E2E_PID=$X_PID
}

# e2e_device LINE: one line of the device script ("plug", "unplug", "axes X Y Z").
e2e_device() { echo "$*" >&7; }

# e2e_visible_windows: titles of the program's mapped windows, one a line.
e2e_visible_windows() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null); do
        xdotool getwindowname "$w" 2>/dev/null
    done | grep -v -x -e vistrel -e '' || true
}

# e2e_wait_no_window: the program shows no window of its own (the tray icon aside).
e2e_wait_no_window() {
    local deadline=$(_x_deadline $X_TIMEOUT)
    while [ -n "$(e2e_visible_windows)" ]; do
        _x_in_time "$deadline" || x_fail "windows still shown: $(e2e_visible_windows | tr '\n' ',')"
        sleep 0.05
    done
}

# e2e_hint_window: the program's shown hint, if any.
e2e_hint_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '= _NET_WM_WINDOW_TYPE_TOOLTIP' &&
            { echo "$w"; return 0; }
    done
    return 0
}

# e2e_hint_at TITLE X Y: the pointer comes to rest at X,Y inside the window until the hint
# there shows. Qt shows it once the pointer has kept still a while; a move that came too early
# (a freshly shown window may take only the entry) is made again a pixel aside.
e2e_hint_at() {
    local deadline=$(_x_deadline 30) dx=0 rest
    e2e_wait_still "$1"
    x_wait_window "$1"
    while :; do
        x_pointer_to $(($2 + dx)) "$3" "$X_WIN"
        rest=$(_x_deadline 3)
        while [ -z "$(e2e_hint_window)" ] && _x_in_time "$rest"; do
            sleep 0.05
        done
        [ -z "$(e2e_hint_window)" ] || return 0
        _x_in_time "$deadline" || x_fail "no hint at $2,$3 in \"$1\""
        dx=$((1 - dx))
    done
}

# e2e_wait_tray: waits for the program's icon to be embedded in the tray; E2E_TRAY is its
# window.
e2e_wait_tray() {
    local deadline=$(_x_deadline $X_TIMEOUT) w
    E2E_TRAY=
    while :; do
        for w in $(xdotool search --pid "$E2E_PID" 2>/dev/null); do
            # Embedded: a child of the tray's embedder window rather than of the root.
            if xwininfo -id "$w" -children 2>/dev/null | grep -q 'Parent window id: .*"YXTrayEmbedder"'; then
                E2E_TRAY=$w
                e2e_wait_tray_settled
                return 0
            fi
        done
        kill -0 "$E2E_PID" 2>/dev/null || x_fail "the program ended before its icon was in the tray"
        _x_in_time "$deadline" || x_fail "no tray icon after $X_TIMEOUT s"
        sleep 0.05
    done
}

# e2e_wait_tray_settled: a freshly embedded icon may still be unmapped or being placed in the
# tray; a click meant for it would land on the tray. Waits until it is viewable and has kept
# its place for 0.2 s.
e2e_wait_tray_settled() {
    local deadline=$(_x_deadline $X_TIMEOUT) last= now
    while :; do
        now=$(xwininfo -id "$E2E_TRAY" 2>/dev/null | grep -E 'Absolute upper-left|Width:|Height:|Map State:' | tr -s ' ' | tr '\n' ' ')
        if [[ "$now" == *IsViewable* ]] && [ "$now" = "$last" ]; then
            return 0
        fi
        _x_in_time "$deadline" || x_fail "the tray icon did not settle: $now"
        last=$now
        sleep 0.2
    done
}

# e2e_tray_click [BUTTON]: clicks the middle of the tray icon (button 1 unless given).
e2e_tray_click() {
    eval "$(xdotool getwindowgeometry --shell "$E2E_TRAY")"
    x_pointer_to $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool click "${1:-1}"
}

# e2e_menu ITEM: chooses ITEM of the tray menu: a right click opens it, the mouse rests on
# the first item (the menu remembers its last item otherwise), the keyboard does the rest.
e2e_menu() {
    e2e_open_menu
    e2e_menu_choose "$1"
}

# e2e_menu_choose ITEM: chooses ITEM of the tray menu, open on the screen.
e2e_menu_choose() {
    local i menu
    for i in "${!E2E_MENU[@]}"; do
        [ "${E2E_MENU[i]}" = "$1" ] && break
    done
    [ "${E2E_MENU[i]}" = "$1" ] || x_fail "no menu item $1"
    menu=$(e2e_menu_window)
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 12))
    [ "$i" -eq 0 ] || xdotool key --repeat "$i" Down
    xdotool key Return
}

# e2e_menu_window: the open tray menu's window, if any: an untitled window of the program
# (it bears the program's name) that is neither the tray icon nor a tiny helper window.
e2e_menu_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null); do
        [ "$w" != "$E2E_TRAY" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = vistrel ] || continue
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$HEIGHT" -gt 50 ] && { echo "$w"; return 0; }
    done
    return 0
}

# e2e_open_menu: opens the tray menu with a right click on the icon. A click that comes while
# the window manager still holds the pointer from the click before (a close box, say) is
# its, not ours: after 3 s without a menu the click is repeated, twice at most, and said so.
e2e_open_menu() {
    local attempt deadline
    for attempt in 1 2 3; do
        e2e_tray_click 3
        deadline=$(_x_deadline 3)
        while [ -z "$(e2e_menu_window)" ] && _x_in_time "$deadline"; do
            sleep 0.05
        done
        [ -z "$(e2e_menu_window)" ] || return 0
        echo "e2e: no tray menu after right click $attempt" >&2
    done
    x_fail "the tray menu did not open"
}

# e2e_wait_hidden TITLE: waits until the program has no visible window of that title.
e2e_wait_hidden() {
    local deadline=$(_x_deadline $X_TIMEOUT)
    while e2e_visible_windows | grep -q -x -F "$1"; do
        _x_in_time "$deadline" || x_fail "window \"$1\" still shown"
        sleep 0.05
    done
}

# bed COMMAND...: one command to the emulated input devices running as the coprocess BED
# (tests/support/evdev); prints what follows its "ok".
bed() {
    local answer
    echo "$*" >&"${BED[1]}"
    read -r -t "$X_TIMEOUT" answer <&"${BED[0]}" || x_fail "the device bed did not answer $*"
    case $answer in
    ok*) echo "${answer#ok}" ;;
    *) x_fail "device bed, $*: $answer" ;;
    esac
}

# e2e_wait_sign shown|hidden: waits until the Z sign is on the screen, or off it.
e2e_wait_sign() {
    local deadline=$(_x_deadline $X_TIMEOUT)
    while :; do
        if e2e_visible_windows | grep -q -x fmSignZ; then
            [ "$1" = shown ] && return 0
        else
            [ "$1" = hidden ] && return 0
        fi
        _x_in_time "$deadline" || x_fail "the Z sign is not $1"
        sleep 0.05
    done
}

# e2e_wait_still TITLE: waits until the window has stopped moving (the window manager may
# still be placing it after it was shown).
e2e_wait_still() {
    local deadline=$(_x_deadline $X_TIMEOUT) last= now
    while now=$(e2e_frame "$1") && [ "$now" != "$last" ]; do
        last=$now
        _x_in_time "$deadline" || x_fail "window \"$1\" keeps moving"
        sleep 0.1
    done
}

# e2e_click_in TITLE X Y: clicks at X,Y inside the program's window of that title.
e2e_click_in() {
    e2e_wait_still "$1"
    x_wait_window "$1"
    x_pointer_to "$2" "$3" "$X_WIN"
    xdotool click 1
}

# The controls the tests click, by name; the numbers are their places in the window's client
# area.
e2e_click_z_moving() { e2e_click_in "$E2E_MAIN" 286 311; } # sbMOVE, "Z moving"
e2e_click_invert_x() { e2e_click_in "$E2E_MAIN" 140 312; }
e2e_click_zmax() { e2e_click_in "$E2E_TWEAK" 110 114; }
e2e_click_hotkey_field() { e2e_click_in "$E2E_TWEAK" 228 349; }
e2e_click_hotkey_ok() { e2e_click_in "$E2E_TWEAK" 316 348; }
# e2e_click_mode 3|Off: an item of the Z-control radio group.
e2e_click_mode() {
    case $1 in
    3) e2e_click_in "$E2E_TWEAK" 175 301 ;;
    Off) e2e_click_in "$E2E_TWEAK" 300 302 ;;
    *) x_fail "e2e_click_mode: no mode $1" ;;
    esac
}

# e2e_centred X Y W H: true when a frame at X,Y of W x H is centred on the screen.
e2e_centred() {
    x_screen_size
    [ "$1 $2" = "$((X_SCREEN_W / 2 - $3 / 2)) $((X_SCREEN_H / 2 - $4 / 2))" ]
}

# e2e_frame TITLE: "left top width height" of the window's outer frame on the screen.
e2e_frame() {
    x_wait_window "$1"
    x_frame "$X_WIN"
}

# e2e_close_box TITLE: clicks the close box in the window's title bar (top right of its frame).
e2e_close_box() {
    local x y w h
    e2e_wait_still "$1"
    read -r x y w h < <(e2e_frame "$1")
    xdotool mousemove --sync $((x + w - 16)) $((y + 14)) click 1
}

# e2e_exit: Exit from the tray menu; the program must end with status 0.
e2e_exit() {
    e2e_menu Exit
    x_wait_exit "$E2E_PID"
    [ "$X_STATUS" -eq 0 ] || x_fail "the program ended with status $X_STATUS"
}

# e2e_ini_value SECTION KEY [FILE]: the key's value in the settings file (E2E_INI unless given).
e2e_ini_value() {
    awk -v want="[$1]" -v key="$2" '/^\[/ {inside = ($0 == want); next}
        inside && index($0, key "=") == 1 {print substr($0, length(key) + 2)}' "${3:-$E2E_INI}"
}

# e2e_wait_field TEXT: the focused field, copied out, reads TEXT (the copy reaches the clipboard
# once the program has handled the keys before it).
e2e_wait_field() {
    local deadline=$(_x_deadline $X_TIMEOUT) got=
    xdotool key ctrl+a ctrl+c
    until got=$(xclip -selection clipboard -o 2>/dev/null) && [ "$got" = "$1" ]; do
        _x_in_time "$deadline" || x_fail "the field reads \"$got\", expected $1"
        sleep 0.05
    done
}

# e2e_keep_ini NAME: keeps the settings file in the artefacts as NAME.
e2e_keep_ini() { cp "$E2E_INI" "$VISTREL_ARTIFACTS/$1" 2>/dev/null || true; }

# e2e_race [SCREENSHOT]: two starts at once. Exactly one must run on with its icon in the tray
# and no window shown (it becomes E2E_PID); the other must show its information box, with the
# program's icon, and end with status 0 once the box is closed. SCREENSHOT, if given, names a shot of the box.
e2e_race() {
    local a b box loser
    x_spawn "$E2E_BIN" </dev/null
    a=$X_PID
    x_spawn "$E2E_BIN" </dev/null
    b=$X_PID
    x_wait_window "Vistrel information"
    box=$X_WIN
    [ -z "${1:-}" ] || x_screenshot "$1" >/dev/null
    xprop -id "$box" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || x_fail "the box carries no icon"
    loser=$(xdotool getwindowpid "$box")
    case $loser in
    "$a") E2E_PID=$b ;;
    "$b") E2E_PID=$a ;;
    *) x_fail "the information box belongs to neither start (pid $loser)" ;;
    esac
    xdotool windowactivate "$box" 2>/dev/null || true
    x_wait_active "$box"
    xdotool key Return
    x_wait_exit "$loser"
    [ "$X_STATUS" -eq 0 ] || x_fail "the second copy ended with status $X_STATUS"
    kill -0 "$E2E_PID" 2>/dev/null || x_fail "neither copy kept running"
    e2e_wait_tray
    e2e_wait_no_window
}
