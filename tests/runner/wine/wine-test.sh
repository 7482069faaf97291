#!/bin/sh
# Runs the runner's Win32 test programs under Wine, in a virtual X display.
#   wine-test.sh setup <prefix>              makes a fresh Wine prefix
#   wine-test.sh run <prefix> <program.exe>  runs one test program in it
#   wine-test.sh cleanup <prefix>            removes the prefix
# A program passes when it exits with 0 and its last line reads "N passed, 0 failed".
# Without Wine the tests are skipped (exit code 77), never failed.
set -u
action=$1
prefix=$2
wine=${BRINDLEWICK_WINE:-wine}
skip=77

if ! command -v "$wine" >/dev/null 2>&1; then
  echo "wine-test: $wine is not installed; Wine tests skipped"
  exit $skip
fi
command -v xvfb-run >/dev/null 2>&1 || { echo "wine-test: xvfb-run is missing (package xvfb)"; exit 1; }

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko installers in a test prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The edge monitor's tests need a known primary screen.
screen="-screen 0 1280x1024x24"

case $action in
setup)
  rm -rf "$prefix"
  mkdir -p "$prefix"
  xvfb-run -a -s "$screen" "$wine" wineboot --init >/dev/null 2>&1
  status=$?
  wineserver -w
  [ $status -eq 0 ] || { echo "wine-test: wineboot failed ($status)"; exit 1; }
  echo "wine-test: prefix ready in $prefix"
  ;;
run)
  program=$3
  [ -f "$prefix/system.reg" ] || { echo "wine-test: no prefix in $prefix (run the setup test first)"; exit 1; }
  output=$(xvfb-run -a -s "$screen" "$wine" "$program" 2>&1)
  status=$?
  # Killed and waited for: the next program in this prefix started while the server was still going
  # down, and its Wine died at once without a line of output.
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  printf '%s\n' "$output"
  summary=$(printf '%s\n' "$output" | tr -d '\r' | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -n 1)
  [ -n "$summary" ] || { echo "wine-test: no summary line (exit code $status)"; exit 1; }
  case $summary in
  *" 0 failed") [ $status -eq 0 ] || { echo "wine-test: exit code $status"; exit 1; } ;;
  *) exit 1 ;;
  esac
  ;;
cleanup)
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  rm -rf "$prefix"
  ;;
esac
