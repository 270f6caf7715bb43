#!/usr/bin/env bash
# The Debian package made from this build: its name, exactly the files the install rules
# promise (no test or benchmark), its dependencies found from the binaries, a clean lintian,
# a desktop entry and metadata that their validators accept, and programs that run from it.
# Usage: package.sh BUILD-DIR VERSION
set -euo pipefail
build=$1
version=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-package.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb=$tmp/out/vistrel_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$tmp/out")"

expected=(
    usr/bin/vistrel
    usr/bin/vistrel-trace
    usr/share/applications/vistrel.desktop
    usr/share/doc/vistrel/changelog.gz
    usr/share/doc/vistrel/copyright
    usr/share/metainfo/example.vistrel.vistrel.metainfo.xml
    usr/share/man/man1/vistrel.1.gz
    usr/share/man/man1/vistrel-trace.1.gz
    usr/share/vistrel/autostart/vistrel.desktop
    usr/share/vistrel/installed
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/vistrel.png")
done
expected+=(usr/share/icons/hicolor/scalable/apps/vistrel.svg)
# Regular files only; every one must be root's and readable by all.
dpkg-deb -c "$deb" >"$tmp/contents"
diff -u <(printf '%s\n' "${expected[@]}" | sort) \
    <(awk '$1 !~ /^d/ {sub(/^\.\//, "", $NF); print $NF}' "$tmp/contents" | sort) ||
    fail "the package's files differ from the install rules' (- promised, + packed)"
awk '$2 != "root/root" || $1 !~ /^[-d]rw.r..r../ {print; bad = 1} END {exit bad}' "$tmp/contents" ||
    fail "owner or permissions"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for need in libqt6widgets6 libqt6gui6 libqt6core6 libsdl2-2.0-0 libxcb1 libxcb-xtest0 \
    libxcb-keysyms1 libc6 qt6-qpa-plugins; do
    grep -qx -F "$need" <<<"$names" || fail "Depends lacks $need: $depends"
done

lintian --fail-on error,warning "$deb" || fail "lintian"

dpkg-deb -x "$deb" "$tmp/root"
share=$tmp/root/usr/share
for entry in applications/vistrel.desktop vistrel/autostart/vistrel.desktop; do
    desktop-file-validate "$share/$entry" || fail "desktop-file-validate $entry"
done
grep -qx 'Exec=vistrel' "$share/applications/vistrel.desktop" || fail "the menu entry does not start vistrel"
appstreamcli validate --no-net "$share/metainfo/example.vistrel.vistrel.metainfo.xml" >"$tmp/as.log" ||
    { cat "$tmp/as.log" >&2; fail "appstreamcli validate"; }
grep -q '<circle cx="16" cy="16" r="15"/>' "$share/icons/hicolor/scalable/apps/vistrel.svg" ||
    fail "the scalable icon has no black disc"
for size in 16 256; do
    file "$share/icons/hicolor/${size}x$size/apps/vistrel.png" | grep -q "PNG image data, $size x $size," ||
        fail "icon ${size}x$size"
done

[ "$("$tmp/root/usr/bin/vistrel" --version)" = "vistrel $version" ] || fail "vistrel --version"
"$tmp/root/usr/bin/vistrel-trace" --help | grep -q '^usage: vistrel-trace' || fail "vistrel-trace --help"
echo PASS
