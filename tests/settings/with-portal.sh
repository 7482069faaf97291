#!/usr/bin/env bash
# Runs a test inside its own D-Bus session of a GNOME-like desktop: the XDG
# desktop portal starts on the first request and answers file chooser
# requests with GTK's chooser (BW_PORTAL_DESKTOP names another desktop, whose
# backends XDG_DESKTOP_PORTAL_DIR may hold). Qt is told to use the portal's platform theme,
# as the app's runner tells it; the portal's own files go to a throw-away
# HOME.
set -eu
home=$(mktemp -d)
# The document portal mounts a file system at run/doc that can outlive the
# session by a moment: unmount it first, and let no clean-up step change the
# test's own exit status.
cleanup() {
  fusermount3 -u "$home/run/doc" 2>/dev/null || fusermount -u "$home/run/doc" 2>/dev/null || true
  rm -rf "$home" 2>/dev/null || true
}
trap cleanup EXIT
mkdir -m 700 "$home/run"
HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CURRENT_DESKTOP=${BW_PORTAL_DESKTOP:-GNOME} QT_QPA_PLATFORMTHEME=xdgdesktopportal \
  BW_PORTAL_CHOOSER=1 dbus-run-session -- "$@" && status=0 || status=$?
exit "$status"
