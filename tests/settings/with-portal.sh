#!/usr/bin/env bash
# Runs a test inside its own D-Bus session of a GNOME-like desktop: the XDG
# desktop portal starts on the first request and answers file chooser
# requests with GTK's chooser. Qt is told to use the portal's platform theme,
# as the app's runner tells it; the portal's own files go to a throw-away
# HOME.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=xdgdesktopportal \
  BW_PORTAL_CHOOSER=1 dbus-run-session -- "$@"
