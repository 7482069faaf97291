#!/usr/bin/env bash
# The program in a Wayland session: weston's headless compositor with XWayland and a fresh HOME. The first start
# shows the welcome pages in a window the compositor maps (docked where the compositor honours the position, else the
# log says where the compositor put it), and "brindlewick --toggle" hides and shows it. What is mapped is read on the
# X11 side through XWayland (xwininfo, xdotool, the window's pixels through import).
#
# Usage: wayland-session.sh PROGRAM OUTPUT_FOLDER
# The output folder keeps the logs and a picture of the first start. Exits 77 when a tool is missing.
set -euo pipefail

program=$1
out=$2
screen_w=1600
screen_h=900
panel_w=480

for tool in weston Xwayland xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "skip: $tool is missing (scripts/setup installs it)"; exit 77; }
done

# Weston gives XWayland the first free X display number. In private mount and network namespaces (lock files,
# sockets, abstract sockets) that number is the test's own, and the lower ones are marked taken so that it is :84.
# Where namespaces are not allowed, weston takes whichever number is free at that moment.
if [ -z "${BW_WAYLAND_PRIVATE:-}" ] && unshare -U -r -m -n true 2>/dev/null; then
  BW_WAYLAND_PRIVATE=1 exec unshare -U -r -m -n bash "$0" "$@"
fi
if [ -n "${BW_WAYLAND_PRIVATE:-}" ]; then
  # The X lock files and sockets are private; everything else of /tmp stays where it was (the program may be built
  # there, in a clone made with mktemp): the host's /tmp is kept on /mnt and its entries are linked back.
  mount --rbind /tmp /mnt
  mount -t tmpfs tmpfs /tmp
  for entry in /mnt/* /mnt/.[!.]*; do
    name=${entry#/mnt/}
    case $name in '*' | '.[!.]*' | .X11-unix | .X*-lock) continue ;; esac
    ln -s "$entry" "/tmp/$name"
  done
  mkdir -m 1777 /tmp/.X11-unix
  for n in $(seq 0 83); do printf '%10d\n' $$ >"/tmp/.X$n-lock"; done
fi

rm -rf "$out" && mkdir -p "$out"
work=$(mktemp -d)
mkdir -m 700 "$work/run" "$work/home"
app_pid=""
weston_pid=""
cleanup() {
  set +e
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  # Whatever the session started and left (in the private namespaces: every other process there).
  if [ -n "${BW_WAYLAND_PRIVATE:-}" ]; then
    local ns p
    ns=$(readlink /proc/$$/ns/mnt)
    for p in /proc/[0-9]*; do
      p=${p#/proc/}
      [ "$p" != $$ ] && [ "$(readlink "/proc/$p/ns/mnt" 2>/dev/null)" = "$ns" ] && kill "$p" 2>/dev/null
    done
  fi
  cp "$work"/*.log "$out"/ 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- program log"; cat "$work/app.log" 2>/dev/null || true
  echo "--- weston log"; tail -n 30 "$work/weston.log" 2>/dev/null || true
  exit 1
}
# Polls the command for up to $1 tenths of a second.
within() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

export XDG_RUNTIME_DIR=$work/run
weston --backend=headless-backend.so --xwayland --socket=wayland-bw84 --width=$screen_w --height=$screen_h \
  --no-config --idle-time=0 --log="$work/weston.log" >"$work/weston-out.log" 2>&1 &
weston_pid=$!
within 100 test -S "$XDG_RUNTIME_DIR/wayland-bw84" || fail "weston did not open wayland-bw84"
within 100 grep -q "xserver listening on display" "$work/weston.log" || fail "weston started no XWayland"
x_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
echo "weston on wayland-bw84, XWayland on $x_display"

# The session as a desktop sets it up: no platform chosen, so the program picks X11 through XWayland. No session bus
# (an address that leads nowhere keeps D-Bus from starting one of its own through X11).
run_env=(env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" HOME="$work/home" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-bw84
  DISPLAY="$x_display")
export DISPLAY=$x_display

"${run_env[@]}" "$program" >"$work/app.log" 2>&1 &
app_pid=$!

panel() { xdotool search --onlyvisible --name '^Brindlewick$' 2>/dev/null | head -n 1; }
mapped() { [ -n "$(panel)" ]; }
unmapped() { [ -z "$(panel)" ]; }

within 300 mapped || fail "the panel's window was not mapped"
within 200 grep -q "First start: showing the welcome pages" "$work/app.log" || fail "the first start showed no welcome"
window=$(panel)
info=$(xwininfo -id "$window")
grep -q "Map State: IsViewable" <<<"$info" || fail "the panel is not viewable"
# The welcome has had time to draw; its picture is kept and must not be blank.
sleep 1
import -window "$window" "$out/first-start.png" || fail "could not read the panel's pixels"
spread=$(convert "$out/first-start.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || fail "the panel's window is blank (deviation $spread)"

x=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
y=$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
w=$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")
if [ "$x" -eq $((screen_w - panel_w)) ] && [ "$y" -eq 0 ] && [ "$w" -eq $panel_w ]; then
  echo "the panel is docked at the right edge"
else
  # The compositor placed the window itself: the log says so.
  within 50 grep -q "it does not let the panel dock at the screen edge" "$work/app.log" ||
    fail "the panel is at $x,$y (${w} wide), not docked, and the log does not say so"
  echo "the compositor placed the panel at $x,$y; the log says it cannot dock"
fi

# The command a user binds in the desktop's keyboard settings: handed to the running program, done at once.
toggle() {
  timeout 10 "${run_env[@]}" "$program" --toggle >>"$work/toggle.log" 2>&1 || fail "brindlewick --toggle failed"
}
toggle
within 100 unmapped || fail "--toggle did not hide the panel"
toggle
within 100 mapped || fail "--toggle did not show the panel again"
grep -q "Unhandled failure" "$work/app.log" && fail "a task failed"
echo "PASS: welcome on the first start, window mapped, --toggle hides and shows it"
