#!/usr/bin/env bash
# The settings file with the real program: windows shown and moved through the tray and a
# changed value are written at Exit, section by section and key by key in the expected order,
# with the windows' real positions; the next start brings the windows back where they were
# and the value is in force; SIGTERM ends the program as Exit does. A read-only file: every
# shown window reports its failed write, the Indicators window twice, and the program still
# ends, leaving the file as it was.
# Usage (under scripts/xrun): e2e_settings_file.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

# Keys of one section in file order, comma-separated.
keys_of() {
    awk -v want="[$1]" '/^\[/ {inside = ($0 == want); next}
        inside && /=/ {sub(/=.*/, ""); printf "%s%s", sep, $0; sep = ","}' "$E2E_INI"
}
# "left,top,right,bottom" of a frame given as "left top width height".
norm_pos() { echo "$1,$2,$(($1 + $3)),$(($2 + $4))"; }
move_frame() { # move_frame TITLE X Y
    local fx fy cx cy dx=0 dy=0
    x_wait_window "$1"
    read -r fx fy _ < <(e2e_frame "$1")
    # A move request places the client area; under static gravity (a window placed with its
    # frame known) the window manager keeps it there, so the frame's offset is added.
    if xprop -id "$X_WIN" WM_NORMAL_HINTS | grep -q 'window gravity: Static'; then
        eval "$(xdotool getwindowgeometry --shell "$X_WIN" | sed 's/^X=/cx=/; s/^Y=/cy=/' | grep '^c[xy]=')"
        dx=$((cx - fx)) dy=$((cy - fy))
    fi
    xdotool windowmove "$X_WIN" $(($2 + dx)) $(($3 + dy))
    local deadline=$(_x_deadline $X_TIMEOUT)
    until [[ "$(e2e_frame "$1")" == "$2 $3 "* ]]; do
        _x_in_time "$deadline" || x_fail "window \"$1\" did not move to $2,$3"
        sleep 0.05
    done
}
x_screen_size
screen=${X_SCREEN_W}x$X_SCREEN_H
placement="FormVersion,Flags,ShowCmd,PixelsPerInch,MinMaxPos($screen),MinMaxPos,NormPos($screen),NormPos,Visible"

# --- First run: no file. Show and move three windows, tick a box, pick mode "3", show the sign.
e2e_start
e2e_tray_click
move_frame "$E2E_MAIN" 40 60
e2e_click_invert_x
e2e_menu Tweak
move_frame "$E2E_TWEAK" 420 90
e2e_click_mode 3
e2e_menu "$E2E_RECEIVER"
move_frame "$E2E_RECEIVER" 820 120
xdotool key F7
x_wait_window fmSignZ
xdotool key F7
e2e_wait_hidden fmSignZ
read -r -a main_frame < <(e2e_frame "$E2E_MAIN")
read -r -a tweak_frame < <(e2e_frame "$E2E_TWEAK")
read -r -a receiver_frame < <(e2e_frame "$E2E_RECEIVER")
x_screenshot settings-first-run >/dev/null
[ ! -e "$E2E_INI" ] || x_fail "the settings file was written before Exit"
e2e_exit
e2e_keep_ini first-run.ini

sections=$(grep '^\[' "$E2E_INI" | tr '\n' ' ')
[ "$sections" = "[TfmMain] [TfmSignZ] [TfmRX_F11F12] [TfmTurning] " ] ||
    x_fail "sections in the file: $sections"
[ "$(keys_of TfmMain)" = "$placement,RxTrayIcon_Animated,aimTG_InactiveGlyph,cbInvertX_Checked,cbInvertY_Checked,cbSwapAxes_Checked,cbShowTrack_Checked" ] ||
    x_fail "TfmMain keys: $(keys_of TfmMain)"
[ "$(keys_of TfmTurning)" = "$placement,seID_Value,sbZmax_Value,sbZmin_Value,seXZk_Value,seYZk_Value,sbZoffset_Value,sbRadius_Value,sbHisteresis_Value,seSmooth_Value,sbDZtime_Value,cbShow_Checked,rgZtype_ItemIndex,HotKey_HotKey" ] ||
    x_fail "TfmTurning keys: $(keys_of TfmTurning)"
[[ "$(keys_of TfmRX_F11F12)" == "$placement"* ]] || x_fail "TfmRX_F11F12 keys: $(keys_of TfmRX_F11F12)"
[ "$(keys_of TfmSignZ)" = "$placement" ] || x_fail "TfmSignZ keys: $(keys_of TfmSignZ)"
for check in "TfmMain NormPos $(norm_pos "${main_frame[@]}")" \
    "TfmTurning NormPos $(norm_pos "${tweak_frame[@]}")" \
    "TfmRX_F11F12 NormPos $(norm_pos "${receiver_frame[@]}")" \
    "TfmMain Visible 0" "TfmTurning Visible 1" "TfmRX_F11F12 Visible 1" "TfmSignZ Visible 1" \
    "TfmMain ShowCmd 1" "TfmMain PixelsPerInch 96" "TfmMain MinMaxPos -1,-1,-1,-1" \
    "TfmMain cbInvertX_Checked True" "TfmTurning rgZtype_ItemIndex 0"; do
    read -r section key want <<<"$check"
    got=$(e2e_ini_value "$section" "$key")
    [ "$got" = "$want" ] || x_fail "$section $key=$got, expected $want"
done

# --- Second run: the windows come back where they were; mode "3" is in force (a full lean
# goes all the way to six F11, where mode "13" would stop short). It ends by SIGTERM.
e2e_start
e2e_tray_click
e2e_wait_still "$E2E_MAIN"
[ "$(e2e_frame "$E2E_MAIN")" = "${main_frame[*]}" ] || x_fail "Indicators at $(e2e_frame "$E2E_MAIN"), was ${main_frame[*]}"
e2e_menu Tweak
e2e_wait_still "$E2E_TWEAK"
[ "$(e2e_frame "$E2E_TWEAK")" = "${tweak_frame[*]}" ] || x_fail "Tweak at $(e2e_frame "$E2E_TWEAK"), was ${tweak_frame[*]}"
e2e_menu "$E2E_RECEIVER"
e2e_wait_still "$E2E_RECEIVER"
[ "$(e2e_frame "$E2E_RECEIVER")" = "${receiver_frame[*]}" ] ||
    x_fail "receiver at $(e2e_frame "$E2E_RECEIVER"), was ${receiver_frame[*]}"
x_screenshot settings-second-run >/dev/null
e2e_device plug
e2e_device axes 32767 32767 45535
x_start_xev
xdotool key F7
e2e_device axes 32767 32767 0
x_wait_key_count F11 6
xdotool key F7
# A logout (SIGTERM) ends the program as Exit does: the box unticked now is kept.
e2e_click_invert_x
kill -TERM "$E2E_PID"
x_wait_exit "$E2E_PID"
[ "$X_STATUS" -eq 0 ] || x_fail "SIGTERM: the program ended with status $X_STATUS"
[ "$(e2e_ini_value TfmMain cbInvertX_Checked)" = False ] || x_fail "SIGTERM: Invert X was not written"

# --- Read-only file: four boxes (Indicators at Exit and again at destruction, receiver,
# Tweak), each dismissed; the program ends with 0 and the file is untouched.
chmod 0444 "$E2E_INI"
before=$(md5sum <"$E2E_INI")
e2e_start
e2e_menu "$E2E_RECEIVER"
x_wait_window "$E2E_RECEIVER"
e2e_menu Exit
boxes=0
deadline=$(_x_deadline 60)
while kill -0 "$E2E_PID" 2>/dev/null; do
    for w in $(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Vistrel ] || continue
        boxes=$((boxes + 1))
        [ "$boxes" -gt 1 ] || x_screenshot settings-read-only-box >/dev/null
        xdotool windowactivate "$w" 2>/dev/null || true
        x_wait_active "$w"
        xdotool key Return
        while xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | grep -q -x "$w"; do
            _x_in_time "$deadline" || x_fail "box $boxes does not go away"
            sleep 0.05
        done
    done
    _x_in_time "$deadline" || x_fail "the program still runs after $boxes boxes"
    sleep 0.05
done
x_wait_exit "$E2E_PID"
[ "$X_STATUS" -eq 0 ] || x_fail "the program ended with status $X_STATUS"
[ "$boxes" -eq 4 ] || x_fail "$boxes boxes about the read-only file, expected 4"
[ "$(md5sum <"$E2E_INI")" = "$before" ] || x_fail "the read-only file was changed"
