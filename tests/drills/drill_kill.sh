#!/usr/bin/env bash
# The program killed with SIGKILL at random moments, fifty times: while it starts, while it
# sits in the tray, and while Exit writes the settings file. Every next start is normal (its
# icon in the tray, no information box), and the file always parses: each section whole, each
# value whole, the values it held kept.
# Usage (under scripts/xrun): drill_kill.sh PATH-TO-vistrel-e2e [KILLS] [SEED]
set -euo pipefail
E2E_PROGRAM=$1
kills=${2:-50}
seed=${3:-$$}
RANDOM=$seed
. "$(dirname "$0")/../app/e2e_lib.sh"
echo "seed $seed"

read -r screen_w screen_h < <(xdotool getdisplaygeometry)
placement="FormVersion Flags ShowCmd PixelsPerInch MinMaxPos(${screen_w}x$screen_h) MinMaxPos"
placement="$placement NormPos(${screen_w}x$screen_h) NormPos Visible"
main_keys="$placement RxTrayIcon_Animated aimTG_InactiveGlyph cbInvertX_Checked cbInvertY_Checked"
main_keys="$main_keys cbSwapAxes_Checked cbShowTrack_Checked"
tweak_keys="$placement seID_Value sbZmax_Value sbZmin_Value seXZk_Value seYZk_Value"
tweak_keys="$tweak_keys sbZoffset_Value sbRadius_Value sbHisteresis_Value seSmooth_Value"
tweak_keys="$tweak_keys sbDZtime_Value cbShow_Checked rgZtype_ItemIndex HotKey_HotKey"

# check_file WHEN: the file is there, ends with its last line whole, holds only the two
# sections this drill writes, each with all its keys, each value of its kind, and still the
# values put into it at the start.
check_file() {
    [ -f "$E2E_INI" ] || x_fail "$1: the settings file is gone"
    [ -z "$(tail -c 1 "$E2E_INI")" ] || x_fail "$1: the settings file ends in the middle of a line"
    local problem
    problem=$(awk -v main="$main_keys" -v tweak="$tweak_keys" '
        function need(section, keys,   list, i) {
            split(keys, list, " ")
            for (i in list) wanted[section, list[i]] = 1
        }
        BEGIN { need("TfmMain", main); need("TfmTurning", tweak) }
        /^\[[A-Za-z_0-9]+\]$/ {
            section = substr($0, 2, length($0) - 2)
            if (section != "TfmMain" && section != "TfmTurning") { print "section " $0; exit }
            seen[section] = 1
            next
        }
        index($0, "=") < 2 || section == "" { print "line \"" $0 "\""; exit }
        {
            key = substr($0, 1, index($0, "=") - 1)
            value = substr($0, index($0, "=") + 1)
            if (!((section, key) in wanted)) { print "key " key " in " section; exit }
            if (key ~ /^(MinMaxPos|NormPos)/) ok = value ~ /^-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+$/
            else if (key ~ /(_Checked|_Animated)$/) ok = value ~ /^(True|False)$/
            else if (key ~ /_Value$/) ok = value ~ /^-?[0-9]+(\.[0-9]+)?$/
            else ok = value ~ /^-?[0-9]+$/
            if (!ok) { print "value \"" $0 "\""; exit }
            have[section, key] = 1
        }
        END {
            for (k in wanted) {
                split(k, part, SUBSEP)
                if ((part[1] in seen) && !(k in have)) { print "no " part[2] " in " part[1]; exit }
            }
        }' "$E2E_INI")
    [ -z "$problem" ] || { e2e_keep_ini "broken-$n.ini"; x_fail "$1: settings file: $problem"; }
    grep -q -x 'sbZmax_Value=50000' "$E2E_INI" && grep -q -x 'cbInvertX_Checked=True' "$E2E_INI" ||
        { e2e_keep_ini "lost-$n.ini"; x_fail "$1: a value held in the file was lost"; }
}

random_sleep() { sleep "$(printf '0.%03d' $((RANDOM % $1)))"; } # 0 .. $1 ms

# A first clean run writes both sections; two values are then set apart from the defaults.
n=0
e2e_start
e2e_exit
sed -i -e 's/^sbZmax_Value=.*/sbZmax_Value=50000/' -e 's/^cbInvertX_Checked=.*/cbInvertX_Checked=True/' "$E2E_INI"
check_file "after the first run"

verify_start=1
counts=(0 0 0)
killed=0
for ((n = 1; n <= kills; n++)); do
    moment=$((RANDOM % 10))
    # A start killed half-way is followed by one whose normal start is checked.
    [ "$verify_start" -eq 0 ] || [ "$moment" -ge 2 ] || moment=2
    x_spawn "$E2E_BIN" </dev/null
    E2E_PID=$X_PID
    if [ "$moment" -lt 2 ]; then
        what="start-up"
        random_sleep 400
        verify_start=1
        counts[0]=$((counts[0] + 1))
    else
        e2e_wait_tray
        verify_start=0
        if [ "$moment" -lt 5 ]; then
            what="tray"
            random_sleep 300
            counts[1]=$((counts[1] + 1))
        else
            # SIGTERM takes Exit's road: the Indicators window shown, then every section
            # written, all within some tens of milliseconds.
            what="Exit"
            kill -TERM "$E2E_PID"
            random_sleep 40
            counts[2]=$((counts[2] + 1))
        fi
    fi
    if kill -KILL "$E2E_PID" 2>/dev/null; then
        killed=$((killed + 1))
    fi
    wait "$E2E_PID" 2>/dev/null || true
    check_file "kill $n (during $what)"
done

# And one more normal start and Exit after the last kill.
e2e_start
e2e_exit
check_file "the run after the last kill"
e2e_keep_ini final.ini
left=$(find "$E2E_DIR/bin" -name '.Vistrel.ini.tmp-*' | wc -l)
echo "$kills kills: ${counts[0]} during start-up, ${counts[1]} in the tray, ${counts[2]} during Exit" \
    "($killed found the program still running); $left temporary files left behind by killed writes"
