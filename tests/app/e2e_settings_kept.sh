#!/usr/bin/env bash
# Settings are not lost on the way through the real program:
#   - a file an editor saved with a UTF-8 byte-order mark and CRLF line ends: its first
#     section is read, and Exit writes into it (mark kept) instead of adding a second one;
#   - a big file keeps its other sections, and a stored position is written back as it was,
#     run after run;
#   - the X server goes away under the running program (on a display of the test's own):
#     the changes of the run are written all the same.
# Usage (under scripts/xrun): e2e_settings_kept.sh PATH-TO-vistrel-e2e
set -euo pipefail
E2E_PROGRAM=$1
. "$(dirname "$0")/e2e_lib.sh"

# value_of SECTION KEY: the value in the settings file, a leading byte-order mark and CRs
# aside.
value_of() {
    sed '1s/^\xEF\xBB\xBF//; s/\r$//' "$E2E_INI" | awk -v want="[$1]" -v key="$2" '
        /^\[/ {inside = ($0 == want); next}
        inside && index($0, key "=") == 1 {print substr($0, length(key) + 2)}'
}
sections() { sed '1s/^\xEF\xBB\xBF//; s/\r$//' "$E2E_INI" | grep '^\[' | tr '\n' ' '; }

# --- Byte-order mark.
printf '\xEF\xBB\xBF[TfmTurning]\r\nsbZmax_Value=50000\r\nrgZtype_ItemIndex=0\r\n' >"$E2E_INI"
e2e_start
e2e_exit
e2e_keep_ini byte-order-mark.ini
[ "$(head -c 3 "$E2E_INI" | od -An -tx1 | tr -d ' ')" = efbbbf ] || x_fail "the byte-order mark was lost"
[ "$(sections)" = "[TfmTurning] [TfmMain] " ] || x_fail "sections after Exit: $(sections)"
[ "$(value_of TfmTurning sbZmax_Value)" = 50000 ] || x_fail "Zmax is $(value_of TfmTurning sbZmax_Value)"
[ "$(value_of TfmTurning rgZtype_ItemIndex)" = 0 ] || x_fail "mode is $(value_of TfmTurning rgZtype_ItemIndex)"
[ "$(value_of TfmTurning Visible)" = 1 ] || x_fail "the Tweak section was not written at Exit"
grep -q $'^HotKey_HotKey=118\r$' "$E2E_INI" || x_fail "the keys added do not follow the file's CRLF"

# --- A big file (other sections of some 40 MB): its other lines kept, and the stored Tweak
# position stays put, Exit after Exit. The window is hidden at start, maybe before the program
# has learnt its frame, and its client area is not where its frame is.
{
    printf '[TfmTurning]\nPixelsPerInch=96\nNormPos=300,200,651,594\n[Other]\n'
    head -c 40000000 /dev/zero | tr '\0' x | fold -w 100 | sed 's/^/k=/'
} >"$E2E_INI"
for run in 1 2; do
    e2e_start
    e2e_menu Exit
    x_wait_exit "$E2E_PID" 300 # the file is written twice, with a flush to the disk each
    [ "$X_STATUS" -eq 0 ] || x_fail "run $run: the program ended with status $X_STATUS"
    [[ "$(value_of TfmTurning NormPos)" == 300,200,* ]] ||
        x_fail "run $run: the Tweak window was written at $(value_of TfmTurning NormPos)"
done
[ "$(grep -c '^k=x*$' "$E2E_INI")" -eq 400000 ] || x_fail "lines of the other section were lost"

# --- The X server ends. A display of our own (server and window manager with its tray),
# killed by PID under the program.
rm -f "$E2E_INI"
xwait=$(dirname "$VISTREL_XSHOT")/vistrel-xwait
mkdir "$E2E_DIR/icewm"
printf 'Splash=""\nTaskBarEnableSystemTray=1\nTaskBarShowTray=1\nTaskBarShowClock=0\nTaskBarShowStartMenu=0\nFocusOnMap=1\n' \
    >"$E2E_DIR/icewm/preferences"
touch "$E2E_DIR/icewm/keys" "$E2E_DIR/icewm/menu" "$E2E_DIR/icewm/programs" "$E2E_DIR/icewm/toolbar"
# Xvfb writes its display number into the FIFO once it accepts connections; opened both ways
# here, so that neither side waits for the other to open it.
mkfifo "$E2E_DIR/displayfd"
exec 8<>"$E2E_DIR/displayfd"
x_spawn Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset -extension GLX \
    3>&8 8>&- >"$E2E_DIR/xvfb.log" 2>&1
xvfb=$X_PID
read -r -t 20 display <&8 || x_fail "the test's own Xvfb did not start"
exec 8>&-
outer_display=$DISPLAY
export DISPLAY=:$display
ICEWM_PRIVCFG=$E2E_DIR/icewm x_spawn icewm >"$E2E_DIR/icewm.log" 2>&1
"$xwait" 20000 WM_S0 _NET_SYSTEM_TRAY_S0 || x_fail "icewm did not take the test's own display"

e2e_start
e2e_tray_click
x_wait_window "$E2E_MAIN"
e2e_click_invert_x
e2e_menu Tweak
e2e_click_mode 3
[ ! -e "$E2E_INI" ] || x_fail "the settings file was written before the display went away"
export DISPLAY=$outer_display # for the screenshots of a failure from here on
# TERM, as a session's end does: the server still takes its socket and lock file away.
kill -TERM "$xvfb"
x_wait_exit "$E2E_PID" 30
echo "the program ended with status $X_STATUS when its display went away"
[ -e "$E2E_INI" ] || x_fail "nothing was written when the display went away"
e2e_keep_ini display-gone.ini
[ "$(value_of TfmMain cbInvertX_Checked)" = True ] || x_fail "Invert X was not written"
[ "$(value_of TfmTurning rgZtype_ItemIndex)" = 0 ] || x_fail "the mode was not written"
