#!/usr/bin/env bash
# Runs a test inside its own D-Bus session with an unlocked GNOME keyring, so
# the real Secret Service answers the credential store. The daemon claims its
# bus name a moment after it forks: the test starts only once the name has an
# owner, or the bus would start a second, locked daemon for the test's first
# call (with the machine's own HOME), which then asks for a password no one
# can give.
set -eu
exec dbus-run-session -- sh -c '
export HOME=$(mktemp -d) BW_KEYRING=1
printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    i=$((i + 1))
    if [ "$i" -ge 100 ]; then
        echo "with-keyring: the keyring daemon did not claim org.freedesktop.secrets" >&2
        break
    fi
    sleep 0.05
done
"$@"; rc=$?; rm -rf "$HOME"; exit $rc' sh "$@"
