#!/usr/bin/env bash
# The installed program keeps its settings per user. `cmake --install` puts it into private
# prefixes; it is started from a folder it may not write:
#   user: an ordinary user (nobody) with a prefix of its own that it cannot write and no
#         XDG_CONFIG_HOME: the file is ~/.config/Vistrel/Vistrel.ini;
#   root: root with the system prefix /usr (under a private DESTDIR), which it could write,
#         and XDG_CONFIG_HOME set: the file is $XDG_CONFIG_HOME/Vistrel/Vistrel.ini.
# In both, a moved window and a ticked box are written at Exit into the per-user file, the next
# start puts the window back from it, and nothing is written beside the executable or in the
# current folder. Without a usable home the program says once where the settings cannot be kept.
# Usage (under scripts/xrun): e2e_installed.sh BUILD-DIR
set -euo pipefail
build=$1
E2E_PROGRAM=$build/app/vistrel
. "$(dirname "$0")/e2e_lib.sh"
# Everything lives in E2E_DIR, which the trap removes; nobody must be able to reach into it.
chmod 0755 "$E2E_DIR"
mkdir -m 0755 "$E2E_DIR/cwd"

# Each case: name, user, DESTDIR (or -), prefix, XDG_CONFIG_HOME (or -), where the file must be.
cases=(
    "user nobody - $E2E_DIR/user-prefix - $E2E_DIR/home-user/.config/Vistrel/Vistrel.ini"
    "root root $E2E_DIR/root /usr $E2E_DIR/config-root $E2E_DIR/config-root/Vistrel/Vistrel.ini"
)
for c in "${cases[@]}"; do
    read -r name user destdir prefix config ini <<<"$c"
    echo "--- $name"
    home=$E2E_DIR/home-$name
    runtime=$E2E_DIR/runtime-$name
    mkdir -m 0700 "$home" "$runtime"
    chown "$user:" "$home" "$runtime"
    if [ "$destdir" = - ]; then
        cmake --install "$build" --prefix "$prefix" >/dev/null
        bin=$prefix/bin
    else
        DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >/dev/null
        bin=$destdir$prefix/bin
    fi
    as_user=()
    [ "$user" = root ] || as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
    set_config=(-u XDG_CONFIG_HOME)
    [ "$config" = - ] || set_config=("XDG_CONFIG_HOME=$config")
    launcher=$E2E_DIR/launch-$name
    # Each exec keeps the PID that e2e_start watches.
    printf '#!/bin/sh\ncd %q || exit 125\nexec %s env %s HOME=%q XDG_RUNTIME_DIR=%q %q\n' \
        "$E2E_DIR/cwd" "${as_user[*]}" "${set_config[*]}" "$home" "$runtime" "$bin/vistrel" >"$launcher"
    chmod +x "$launcher"

    # First run: the Indicators window moved, Invert X ticked, Exit.
    e2e_start "$launcher"
    e2e_tray_click
    x_wait_window "$E2E_MAIN"
    xdotool windowmove "$X_WIN" 40 60
    e2e_wait_still "$E2E_MAIN"
    e2e_click_invert_x
    read -r -a frame < <(e2e_frame "$E2E_MAIN")
    [ ! -e "$ini" ] || x_fail "$name: the settings file was written before Exit"
    e2e_exit
    cp "$ini" "$VISTREL_ARTIFACTS/$name.ini" 2>/dev/null || x_fail "$name: no settings file at $ini"
    [ "$(e2e_ini_value TfmMain cbInvertX_Checked "$ini")" = True ] || x_fail "$name: Invert X not written"
    [ "$(stat -c %U "$ini")" = "$user" ] || x_fail "$name: the file belongs to $(stat -c %U "$ini")"
    [ "$(stat -c %a "$(dirname "$ini")")" = 700 ] || x_fail "$name: the settings folder is not private"
    beside=$(ls -A "$bin" | tr '\n' ' ')
    [ "$beside" = "vistrel vistrel-trace " ] || x_fail "$name: beside the executable: $beside"
    [ -z "$(ls -A "$E2E_DIR/cwd")" ] || x_fail "$name: written in the current folder: $(ls -A "$E2E_DIR/cwd")"

    # Second run: the window comes back where it was, read from the per-user file.
    e2e_start "$launcher"
    e2e_tray_click
    e2e_wait_still "$E2E_MAIN"
    [ "$(e2e_frame "$E2E_MAIN")" = "${frame[*]}" ] ||
        x_fail "$name: Indicators at $(e2e_frame "$E2E_MAIN"), was ${frame[*]}"
    e2e_exit
    [ "$(ls -A "$bin" | tr '\n' ' ')" = "vistrel vistrel-trace " ] || x_fail "$name: written beside the executable"
done

# No usable home (a relative HOME): nothing can be kept, and the program says where, once, at
# start; it then runs as usual and Exit says nothing more.
echo "--- no home"
printf '#!/bin/sh\ncd %q || exit 125\nexec env -u XDG_CONFIG_HOME HOME=pilot XDG_RUNTIME_DIR=%q %q 2>%q\n' \
    "$E2E_DIR/cwd" "$E2E_DIR/runtime-root" "$E2E_DIR/root/usr/bin/vistrel" "$E2E_DIR/no-home.err" \
    >"$E2E_DIR/launch-no-home"
chmod +x "$E2E_DIR/launch-no-home"
x_spawn "$E2E_DIR/launch-no-home"
E2E_PID=$X_PID
x_wait_window Vistrel 30
x_screenshot installed-no-home-box >/dev/null
xdotool windowactivate "$X_WIN" 2>/dev/null || true
x_wait_active "$X_WIN"
xdotool key Return
e2e_wait_tray
e2e_wait_no_window
e2e_exit
said=$(grep -c -x 'Unable to write to pilot/.config/Vistrel/Vistrel.ini.' "$E2E_DIR/no-home.err" || true)
[ "$said" -eq 1 ] || x_fail "no home: said $said times: $(cat "$E2E_DIR/no-home.err")"
[ -z "$(ls -A "$E2E_DIR/cwd")" ] || x_fail "no home: written in the current folder: $(ls -A "$E2E_DIR/cwd")"
echo "PASS"
