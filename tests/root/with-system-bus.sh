#!/usr/bin/env bash
# Runs a test with a system bus of its own: a private dbus-daemon, whose
# address stands in for the machine's system bus, so the test can play the
# login manager (org.freedesktop.login1) that reports sleep and wake.
set -eu
exec dbus-run-session -- sh -c 'DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS exec "$@"' sh "$@"
