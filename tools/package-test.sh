#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's CI step: builds the Debian package (tools/package.sh, which
# fails on any lintian error), installs it into this system for real, checks
# the installed files and the system's menu, MIME and icon caches, starts the
# installed program on a private Xvfb and closes it, then removes and purges
# the package and checks that nothing of it is left.
# Installs into the system: run as root or with sudo, never on a machine that
# has vantrel installed already. Usage: tools/package-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
as_root() { "${sudo_cmd[@]}" "$@"; }

fail() { echo "package-test: $*" >&2; exit 1; }
step() { echo "== $*"; }

# dpkg's state of the package: installed, config-files, ..., or empty when unknown.
state() { dpkg-query -W -f='${db:Status-Status}' vantrel 2>/dev/null || true; }
gone() { [[ -z "$(state)" || "$(state)" == not-installed ]]; }
gone || fail "vantrel is on this system already ($(state)); remove it first"

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/deps.sh test)"
done

tools/package.sh
deb=$(echo build/package/vantrel_*.deb)
ddeb=$(echo build/package/vantrel-dbgsym_*.ddeb)

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    if [[ -n "$program_pid" ]]; then kill "$program_pid" 2>/dev/null || true; fi
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    # A failed check must not leave the package on the machine.
    gone || as_root dpkg --purge vantrel >/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

step "debug symbols belong to the packaged binary"
build_id=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/vantrel >"$work/vantrel" &&
           readelf -n "$work/vantrel" | sed -n 's/^ *Build ID: *//p')
[[ -n "$build_id" ]] || fail "the packaged binary has no build id"
[[ "$(file "$work/vantrel")" == *", stripped"* ]] || fail "the packaged binary is not stripped"
debug_file="./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
dpkg-deb -c "$ddeb" >"$work/ddeb-contents"
grep -q " $debug_file\$" "$work/ddeb-contents" || fail "$ddeb lacks $debug_file"

step "install"
export DEBIAN_FRONTEND=noninteractive
if ! as_root dpkg -i "$deb"; then
    # Missing dependencies: apt brings them and finishes the configuration.
    as_root apt-get install -f -y -qq --no-install-recommends
fi
[[ "$(state)" == installed ]] || fail "vantrel is $(state) after dpkg -i"

step "installed files"
dpkg -L vantrel | sort >"$work/listed"
while read -r path; do [[ -f "$path" || -L "$path" ]] && echo "$path"; done <"$work/listed" >"$work/files"
{
    echo /usr/bin/vantrel
    echo /usr/share/applications/org.example.Vantrel.desktop
    echo /usr/share/doc/vantrel/changelog.gz
    echo /usr/share/doc/vantrel/copyright
    for size in 16 22 24 32 48 64 128 256; do
        echo "/usr/share/icons/hicolor/${size}x${size}/apps/vantrel.png"
    done
    echo /usr/share/icons/hicolor/scalable/apps/vantrel.svg
    echo /usr/share/lintian/overrides/vantrel
    echo /usr/share/man/man1/vantrel.1.gz
    echo /usr/share/metainfo/org.example.Vantrel.metainfo.xml
    echo /usr/share/mime/packages/vantrel-points.xml
    echo /usr/share/vantrel/vantrel.html
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the installed files are not the expected ones"
[[ -x /usr/bin/vantrel ]] || fail "/usr/bin/vantrel is not executable"
[[ "$(man -w vantrel)" == /usr/share/man/man1/vantrel.1.gz ]] || fail "man does not find the page"
appstreamcli validate --no-net /usr/share/metainfo/org.example.Vantrel.metainfo.xml >/dev/null ||
    fail "the installed metainfo does not validate"

# dpkg's file triggers of these packages bring the caches up to date; the
# package itself has no maintainer scripts.
step "triggers"
dpkg-deb --ctrl-tarfile "$deb" | tar -t >"$work/control-files"
grep -E '(postinst|postrm|preinst|prerm|triggers)$' "$work/control-files" &&
    fail "the package has maintainer scripts"
cache_checks=()
if [[ -e /usr/share/mime/globs2 ]] && command -v update-mime-database >/dev/null; then
    grep -q ':application/x-vantrel-points:\*\.xyf' /usr/share/mime/globs2 ||
        fail "the MIME database does not know *.xyf"
    cache_checks+=(mime)
fi
if command -v update-desktop-database >/dev/null; then
    grep -q '^application/x-vantrel-points=.*org\.example\.Vantrel\.desktop' \
        /usr/share/applications/mimeinfo.cache || fail "the desktop database does not know the type"
    cache_checks+=(desktop)
fi
if command -v gtk-update-icon-cache >/dev/null; then
    grep -aq vantrel /usr/share/icons/hicolor/icon-theme.cache || fail "the icon cache lacks vantrel"
    cache_checks+=(icons)
fi
echo "caches checked: ${cache_checks[*]:-none (no cache tools installed)}"

step "the installed program starts"
# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q '^[0-9]' "$work/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended at start"
    sleep 0.1
done
grep -q '^[0-9]' "$work/display" || fail "Xvfb gave no display"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
# A home and runtime folder of its own: the program may write its settings there.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
/usr/bin/vantrel --version | grep -q '^vantrel ' || fail "vantrel --version printed no version"
# As the menu starts it: the desktop entry's command, without a file for its %f. A stand-in
# for the desktop's opener records what F1 asks it to open.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.example.Vantrel.desktop | head -n1)
read -r -a menu_command <<<"${exec_line//%f/}"
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
PATH="$work/bin:$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    DBUS_SESSION_BUS_ADDRESS=disabled: "${menu_command[@]}" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vantrel Ver 1\.0$' | head -n1) ||
    true
[[ -n "$window" ]] || { cat "$work/program.log"; fail "no window 'Vantrel Ver 1.0' within 20 s"; }
[[ "$(readlink "/proc/$program_pid/exe")" == /usr/bin/vantrel ]] || fail "not the installed program"

# F1 opens the installed help.
xdotool windowfocus --sync "$window" key F1
for _ in $(seq 100); do
    [[ -s "$work/opened" ]] && break
    sleep 0.1
done
[[ "$(cat "$work/opened" 2>/dev/null)" == /usr/share/vantrel/vantrel.html ]] ||
    fail "F1 did not open the installed help (opened: $(cat "$work/opened" 2>/dev/null))"

# Close it with its Cancel button (dialog units 126,246 to 176,260 of 239 x 289).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + 151 * WIDTH / 239)) $((Y + 253 * HEIGHT / 289)) click 1
for _ in $(seq 200); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program is still running 20 s after Cancel"
status=0
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 0 ]] || { cat "$work/program.log"; fail "the program ended with $status after Cancel"; }
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=

step "remove and purge"
as_root dpkg --remove vantrel
# Without conffiles a removal leaves nothing for a purge; purge whatever is left.
[[ "$(state)" == config-files ]] && as_root dpkg --purge vantrel
gone || fail "vantrel is $(state) after the purge"

left=0
while read -r path; do
    if [[ -e "$path" || -L "$path" ]] && [[ ! -d "$path" || -L "$path" ]]; then
        echo "left behind: $path" >&2
        left=1
    elif [[ -d "$path" ]] && [[ -z "$(ls -A "$path")" ]] && ! dpkg -S "$path" >/dev/null 2>&1; then
        echo "left behind, empty: $path" >&2
        left=1
    fi
done <"$work/listed"
[[ $left -eq 0 ]] || fail "files of the package are left on disk"
for cache in "${cache_checks[@]}"; do
    case "$cache" in
    mime) ! grep -q 'x-vantrel-points' /usr/share/mime/globs2 || fail "the MIME type is still known" ;;
    desktop) ! grep -q 'org\.example\.Vantrel' /usr/share/applications/mimeinfo.cache ||
        fail "the desktop database still names the entry" ;;
    icons) ! grep -aq vantrel /usr/share/icons/hicolor/icon-theme.cache ||
        fail "the icon cache still names vantrel" ;;
    esac
done
echo "package-test: all checks passed"
