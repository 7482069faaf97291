#!/usr/bin/env bash
# Runs a test inside its own D-Bus session with an unlocked GNOME keyring, so
# the real Secret Service answers the credential store.
set -eu
exec dbus-run-session -- sh -c 'export HOME=$(mktemp -d) BW_KEYRING=1; printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "$@"; rc=$?; rm -rf "$HOME"; exit $rc' sh "$@"
