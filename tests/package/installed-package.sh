#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from this build, clean
# under lintian, installed with apt-get, its program started from /usr/bin
# under the X server this test runs in until its window maps, the link
# handler and the start-at-login entry it writes naming /usr/bin/brindlewick,
# then purged again. Needs root (or sudo without a password) for apt-get;
# without it the test is skipped.
# Arguments: the build folder.
set -euo pipefail
build=$1
skip=77
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || { echo "installing a package needs root"; exit $skip; }
  sudo="sudo -n"
fi
if dpkg-query -W -f='${Status}' brindlewick 2>/dev/null | grep -q "install ok installed"; then
  echo "brindlewick is installed on this machine already: not touching it"
  exit $skip
fi

work=$(mktemp -d)
app=""
installed=0
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  if [ "$installed" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq -o DPkg::Lock::Timeout=120 brindlewick >/dev/null
  fi
  # The desktop's document portal, started on the program's behalf, may have mounted its folder in the runtime folder.
  mountpoint -q "$work/home/run/doc" 2>/dev/null && fusermount -u -z "$work/home/run/doc" 2>/dev/null
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
deb=$(ls "$work"/out/brindlewick_*.deb)
lintian --fail-on error "$deb"

# apt-get reads the package as the unprivileged _apt user, which must be able to reach it.
chmod 755 "$work" "$work/out" && chmod 644 "$deb"
installed=1
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >/dev/null
test -x /usr/bin/brindlewick
test -f /usr/share/applications/brindlewick.desktop

home=$work/home
mkdir -p "$home/run" "$home/.local/share/Brindlewick"
chmod 700 "$home/run"
echo '{"autostart": true}' >"$home/.local/share/Brindlewick/preferences.json"
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb \
  brindlewick >"$work/app.log" 2>&1 &
app=$!
# Its window, then the start-at-login entry, which it writes a second after start-up.
# A search can fail on its own while the program makes and drops helper windows
# (X's BadWindow for a window gone between listing and reading it), so only a
# search that found the window counts, never a second one after it.
shown=0
for _ in $(seq 600); do
  if xdotool search --onlyvisible --name '^Brindlewick$' >/dev/null 2>&1; then shown=1; break; fi
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
[ "$shown" = 1 ] || { cat "$work/app.log"; echo "no window"; exit 1; }
for _ in $(seq 100); do
  [ -f "$home/.config/autostart/brindlewick.desktop" ] && break
  sleep 0.1
done
grep -qx 'Exec="/usr/bin/brindlewick" %u' "$home/.local/share/applications/brindlewick.desktop" ||
  { cat "$home/.local/share/applications/brindlewick.desktop"; echo "the link handler names another program"; exit 1; }
grep -qx 'Exec="/usr/bin/brindlewick" /startup' "$home/.config/autostart/brindlewick.desktop" ||
  { cat "$home/.config/autostart/brindlewick.desktop" 2>&1; echo "the start-at-login entry names another program"; exit 1; }
kill "$app" && wait "$app" 2>/dev/null || true
app=""

installed=0
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq -o DPkg::Lock::Timeout=120 brindlewick >/dev/null
test ! -e /usr/bin/brindlewick
test ! -e /usr/lib/brindlewick
echo "installed, started and removed $(basename "$deb")"
