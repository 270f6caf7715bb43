#!/usr/bin/env bash
# vistrel's command line: --version and --help print and exit 0; --toggle, --on, --off and
# --status with no program running say so in one line and exit 1; anything else is a one-line
# error and exit 2. None of them opens the display (there is none), takes the instance lock
# (its folder stays empty), starts the program or writes a settings file (beside a copy it may
# write, or per user).
# A Qt platform that shows no window is refused the same way: one line, status 1.
# Usage: command_line.sh PATH-TO-vistrel VERSION
set -euo pipefail
version=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-cli.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -m 0700 "$tmp/bin" "$tmp/home" "$tmp/runtime"
cp "$1" "$tmp/bin/vistrel"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Arguments; status; first line of stdout; stderr.
cases=(
    "--version;0;vistrel $version;"
    "--help;0;Usage: vistrel [--help | --version | --toggle | --on | --off | --status];"
    "--toggle;1;;vistrel: Vistrel is not running"
    "--on;1;;vistrel: Vistrel is not running"
    "--off;1;;vistrel: Vistrel is not running"
    "--status;1;;vistrel: Vistrel is not running"
    "--toggle --on;2;;vistrel: unexpected argument '--on' (try 'vistrel --help')"
    "-toggle;2;;vistrel: unexpected argument '-toggle' (try 'vistrel --help')"
    "--bogus;2;;vistrel: unexpected argument '--bogus' (try 'vistrel --help')"
    "-h;2;;vistrel: unexpected argument '-h' (try 'vistrel --help')"
    "--version --help;2;;vistrel: unexpected argument '--help' (try 'vistrel --help')"
    "-platform offscreen;2;;vistrel: unexpected argument '-platform' (try 'vistrel --help')"
    ";2;;vistrel: unexpected argument '' (try 'vistrel --help')"
)
for c in "${cases[@]}"; do
    IFS=';' read -r args want_status want_out want_err <<<"$c"
    read -r -a argv <<<"$args"
    [ -n "$args" ] || argv=("")
    status=0
    (cd "$tmp" && env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C \
        QT_QPA_PLATFORM=xcb HOME="$tmp/home" \
        XDG_RUNTIME_DIR="$tmp/runtime" "$tmp/bin/vistrel" "${argv[@]}" >"$tmp/out" 2>"$tmp/err") ||
        status=$?
    [ "$status" = "$want_status" ] || fail "'$args': status $status, expected $want_status"
    [ "$(head -n 1 "$tmp/out")" = "$want_out" ] || fail "'$args': printed $(head -n 1 "$tmp/out")"
    [ "$(cat "$tmp/err")" = "$want_err" ] || fail "'$args': error $(cat "$tmp/err")"
    rm "$tmp/out" "$tmp/err"
    left=$(cd "$tmp" && find . -mindepth 1 | sort | tr '\n' ' ')
    [ "$left" = "./bin ./bin/vistrel ./home ./runtime " ] || fail "'$args' left: $left"
done

# --help in the user's language: Russian under a Russian locale, English under any other.
for c in "ru_RU.UTF-8;Использование: vistrel [--help | --version | --toggle | --on | --off | --status]" \
    "de_DE.UTF-8;Usage: vistrel [--help | --version | --toggle | --on | --off | --status]"; do
    IFS=';' read -r locale want <<<"$c"
    got=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$locale" "$tmp/bin/vistrel" --help | head -n 1)
    [ "$got" = "$want" ] || fail "--help under $locale printed $got"
done

# Platforms that draw into memory only. The time limit only ends a copy that would run on
# unseen; SIGTERM lets it end as through Exit.
for platform in offscreen minimal; do
    status=0
    (cd "$tmp" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=$platform HOME="$tmp/home" \
        XDG_RUNTIME_DIR="$tmp/runtime" timeout 60 "$tmp/bin/vistrel" >"$tmp/out" 2>"$tmp/err") ||
        status=$?
    [ "$status" = 1 ] || fail "platform $platform: status $status, expected 1"
    [ ! -s "$tmp/out" ] || fail "platform $platform: printed $(cat "$tmp/out")"
    want="Vistrel cannot run on Qt's \"$platform\" platform, which shows no window. Unset QT_QPA_PLATFORM to run on X11 or XWayland."
    [ "$(cat "$tmp/err")" = "$want" ] || fail "platform $platform: error $(cat "$tmp/err")"
    rm "$tmp/out" "$tmp/err"
    left=$(cd "$tmp" && find . -mindepth 1 | sort | tr '\n' ' ')
    [ "$left" = "./bin ./bin/vistrel ./home ./runtime " ] || fail "platform $platform left: $left"
done
echo PASS
