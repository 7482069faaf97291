#!/usr/bin/env bash
# scripts/dev-backend as a developer uses it: the lines it prints are pasted
# into a shell, and the settings they make reach a backend that signs a user
# up. Arguments: the source folder and the build folder.
set -euo pipefail
src=$1
build=$2
out=$(mktemp)
err=$(mktemp)
BRINDLEWICK_BUILD=$build "$src/scripts/dev-backend" >"$out" 2>"$err" &
pid=$!
stop() {
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$out" "$err"
}
trap stop EXIT
for _ in $(seq 1 300); do
  [ "$(wc -l <"$out")" -ge 3 ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$err" >&2; echo "dev-backend ended early" >&2; exit 1; }
  sleep 0.1
done
# Exactly the three lines, each one a plain export of one variable.
if ! grep -qxE 'export BRINDLEWICK_BACKEND_URL=http://127\.0\.0\.1:[0-9]+' "$out" \
  || ! grep -qxE 'export BRINDLEWICK_PUBLISHABLE_KEY=[^ ]+' "$out" \
  || ! grep -qxE 'export BRINDLEWICK_SYNC_URL=http://127\.0\.0\.1:[0-9]+' "$out" \
  || [ "$(wc -l <"$out")" -ne 3 ]; then
  echo "dev-backend printed:" >&2
  cat "$out" >&2
  exit 1
fi
grep -q 'paste the lines above' "$err" || { echo "no hint on stderr:" >&2; cat "$err" >&2; exit 1; }
unset BRINDLEWICK_BACKEND_URL BRINDLEWICK_PUBLISHABLE_KEY BRINDLEWICK_SYNC_URL
# shellcheck disable=SC1090
source "$out"
status=$(curl -s -o /dev/null -w '%{http_code}' -X POST "$BRINDLEWICK_BACKEND_URL/auth/v1/signup" \
  -H "apikey: $BRINDLEWICK_PUBLISHABLE_KEY" -H 'Content-Type: application/json' \
  --data '{"email":"dev-backend@example.com","password":"secret-pass-1"}')
[ "$status" = 200 ] || { echo "sign-up through the pasted settings answered $status" >&2; exit 1; }
