#!/usr/bin/env bash
# Fails when a co_return names a member or a member of something directly:
# GCC 12 would move from it (see app/core/coro.h).
set -u
root=${1:?source root}
hits=$(grep -rnE 'co_return[[:space:]]+(m_[A-Za-z0-9_]*|[A-Za-z_][A-Za-z0-9_]*(->|\.)[A-Za-z_][A-Za-z0-9_]*|this->[A-Za-z0-9_]+)[[:space:]]*;' \
  "$root/app" "$root/server" "$root/runner" 2>/dev/null | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
if [ -n "$hits" ]; then
  echo "co_return of a member would move from it; return copyOf(...) instead:"
  echo "$hits"
  exit 1
fi
echo "1 passed, 0 failed"
