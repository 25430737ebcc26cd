#!/usr/bin/env bash
# The README's two commands as a new user meets them, on a fresh Debian 12: a bare
# debootstrap root (minbase with git, sudo and ca-certificates, no locale), a normal user
# with passwordless sudo, a clone of COMMIT in that user's home. tools/run.sh runs in one
# such root until the main window maps on an Xvfb; tools/test.sh runs in another, and must
# pass and leave the user's home as it found it. The last line names what failed.
#
# Usage: sudo tools/fresh-root.sh [COMMIT]     (default HEAD of this checkout)
# The bare root is kept as a tarball in $VANTREL_ROOT_CACHE (default
# /var/cache/vantrel-fresh-root) and made anew once it is a week old. The roots themselves
# live under $VANTREL_ROOT_WORK (default /var/tmp) and are removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
commit=$(git rev-parse "${1:-HEAD}")

fail() { echo "fresh-root: FAILED: $*" >&2; exit 1; }
note() { echo "fresh-root: $* ($((SECONDS - started)) s)"; }
started=$SECONDS

[[ $(id -u) -eq 0 ]] || fail "run as root: it makes and enters root file systems"

cache=${VANTREL_ROOT_CACHE:-/var/cache/vantrel-fresh-root}
workdir=${VANTREL_ROOT_WORK:-/var/tmp}
user=newuser

# What this machine needs for the check itself: the base, and a display the roots can reach
# (Xvfb's abstract socket is shared by every root in one network namespace).
need=()
for pair in debootstrap:debootstrap Xvfb:xvfb xdotool:xdotool; do
  command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
done
if [[ ${#need[@]} -gt 0 ]]; then
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# The first URI that this machine's apt uses for SUITE, in one-line or deb822 sources.
apt_uri() {
  local suite=$1
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -E 's/\[[^]]*\]//' | awk -v s="$suite" '$1 == "deb" && $3 == s { print $2; exit }'
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
      awk -v s="$suite" 'BEGIN { RS = "" }
        { types = suites = uri = ""
          n = split($0, lines, "\n")
          for (i = 1; i <= n; i++) {
            if (lines[i] ~ /^Types:/) types = " " substr(lines[i], 7) " "
            if (lines[i] ~ /^Suites:/) suites = " " substr(lines[i], 8) " "
            if (lines[i] ~ /^URIs:/) { split(substr(lines[i], 6), u, " "); uri = u[1] }
          }
          gsub(/[ \t]+/, " ", types); gsub(/[ \t]+/, " ", suites)
          if (types ~ / deb / && suites ~ (" " s " ") && uri != "") { print uri; exit } }'
  } | head -n1
}
mirror=$(apt_uri bookworm)
security=$(apt_uri bookworm-security)
mirror=${mirror:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}

# --- the bare base, cached ----------------------------------------------------------------------
base=$cache/bookworm-minbase.tar
mkdir -p "$cache"
if [[ ! -s "$base" ]] || [[ -n "$(find "$base" -mtime +6)" ]]; then
  note "debootstrap bookworm from $mirror"
  tmp=$(mktemp -d "$workdir/vantrel-base.XXXXXX")
  debootstrap --variant=minbase --include=git,sudo,ca-certificates bookworm "$tmp" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 || { rm -rf "$tmp"; fail "debootstrap (see $cache/debootstrap.log)"; }
  # As a fresh installation has them: the release, its updates and its security updates.
  printf 'deb %s bookworm main\ndeb %s bookworm-updates main\ndeb %s bookworm-security main\n' \
    "$mirror" "$mirror" "$security" >"$tmp/etc/apt/sources.list"
  rm -rf "$tmp"/var/cache/apt/archives/*.deb "$tmp"/var/lib/apt/lists/*
  chmod 755 "$tmp"
  tar -C "$tmp" -cf "$base.new" .
  mv "$base.new" "$base"
  rm -rf "$tmp"
fi

# --- a root per command -------------------------------------------------------------------------
roots=()
xvfb_pid=
# kill_inside ROOT [SIGNAL]: every process whose root is ROOT.
kill_inside() {
  for proc in /proc/[0-9]*; do
    [[ "$(readlink "$proc/root" 2>/dev/null)" == "$1" ]] && kill "-${2:-TERM}" "${proc#/proc/}" 2>/dev/null
  done
  return 0
}
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  for root in "${roots[@]}"; do
    # Whatever still runs inside (a Wine server, an Xvfb of a test) ends before the unmount.
    kill_inside "$root" KILL
    umount -R -l "$root/tmp" "$root/dev" "$root/sys" "$root/proc" 2>/dev/null
    rm -rf --one-file-system "$root"
  done
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP  # and on a signal too: no root is left mounted

# Unpacks the base, adds the user with passwordless sudo and a clone of the commit in the
# user's home. Sets `root`.
make_root() {
  root=$(mktemp -d "$workdir/vantrel-root.XXXXXX")
  roots+=("$root")
  tar -C "$root" -xf "$base"
  chmod 755 "$root"  # mktemp's mode, and the base's
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
  mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  printf '127.0.0.1 localhost %s\n' "$(hostname)" >"$root/etc/hosts"
  chroot "$root" useradd --create-home --shell /bin/bash "$user"
  printf '%s ALL=(ALL) NOPASSWD: ALL\n' "$user" >"$root/etc/sudoers.d/$user"
  chmod 440 "$root/etc/sudoers.d/$user"
  git clone -q --no-hardlinks "$checkout" "$root/home/$user/vantrel"
  git -C "$root/home/$user/vantrel" checkout -q --detach "$commit"
  chroot "$root" chown -R "$user:$user" "/home/$user/vantrel"
}

# Runs a command line in the root as the user, from the clone, with a login's bare
# environment: no locale, no display unless DISPLAY is given.
as_user() {
  chroot --userspec="$user:$user" --groups="$user" "$root" \
    env -i HOME="/home/$user" USER="$user" LOGNAME="$user" SHELL=/bin/bash \
    PATH=/usr/local/bin:/usr/bin:/bin ${DISPLAY:+DISPLAY=$DISPLAY} \
    bash -c "cd ~/vantrel && $1"
}

echo "fresh-root: commit $commit, mirror $mirror"

# tools/run.sh: installs what it needs, builds, and shows the window.
make_root
note "root for tools/run.sh ready"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$root/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  grep -q '^[0-9]' "$root/display" 2>/dev/null && break
  sleep 0.1
done
grep -q '^[0-9]' "$root/display" || fail "Xvfb gave no display"
display=":$(head -n1 "$root/display")"
DISPLAY=$display as_user tools/run.sh >"$root/run.log" 2>&1 &
run_pid=$!
window=
while kill -0 "$run_pid" 2>/dev/null; do
  window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Vantrel Ver 1\.0$' 2>/dev/null |
           head -n1) || true
  [[ -n "$window" ]] && break
  sleep 1
done
if [[ -z "$window" ]]; then
  tail -n 40 "$root/run.log" >&2
  fail "tools/run.sh ended before the main window mapped"
fi
note "tools/run.sh: the main window mapped"
kill "$run_pid" 2>/dev/null
kill_inside "$root"
wait "$run_pid" 2>/dev/null || true

# tools/test.sh: installs what it needs, builds, and passes every group.
make_root
note "root for tools/test.sh ready"
home_before=$(chroot "$root" find "/home/$user" -path "/home/$user/vantrel" -prune -o -print | sort)
as_user tools/test.sh || fail "tools/test.sh in the fresh root (its output is above)"
note "tools/test.sh passed"
home_after=$(chroot "$root" find "/home/$user" -path "/home/$user/vantrel" -prune -o -print | sort)
written=$(comm -13 <(echo "$home_before") <(echo "$home_after") | head -n 20)
[[ -z "$written" ]] || fail "the tests wrote into the user's home: $(echo $written)"

# The README's other routes in the same root: the package, and the CMake install and
# uninstall with the commands that tell the desktop.
routes='
  set -e
  tools/package.sh >package.log 2>&1 || { tail -n 30 package.log; echo "tools/package.sh failed"; exit 1; }
  tools/deps.sh install
  sudo cmake --install build/linux >/dev/null
  tell() {
    sudo update-desktop-database /usr/local/share/applications
    sudo update-mime-database /usr/local/share/mime
    sudo gtk-update-icon-cache -q -f -t /usr/local/share/icons/hicolor
  }
  tell
  head -c 8000 /dev/zero >/tmp/points.XYF
  type=$(xdg-mime query filetype /tmp/points.XYF)
  [ "$type" = application/x-vantrel-points ] || { echo "installed, an .XYF file is $type"; exit 1; }
  opener=$(xdg-mime query default application/x-vantrel-points)
  [ "$opener" = org.example.Vantrel.desktop ] || { echo "installed, .XYF opens with \"$opener\""; exit 1; }
  sudo xargs -d "\n" rm -f <build/linux/install_manifest.txt
  sudo rmdir /usr/local/share/vantrel /usr/local/share/doc/vantrel
  tell
  type=$(xdg-mime query filetype /tmp/points.XYF)
  [ "$type" != application/x-vantrel-points ] || { echo "uninstalled, .XYF is still known"; exit 1; }
  while read -r file; do [ ! -e "$file" ] || { echo "uninstalled, $file is left"; exit 1; }; done \
    <build/linux/install_manifest.txt
'
as_user "$routes" || fail "the package or the CMake install and uninstall (the reason is above)"
note "the package builds; the CMake install and uninstall work"
note "all passed"
