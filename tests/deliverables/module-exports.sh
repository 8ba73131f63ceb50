#!/usr/bin/env bash
# Usage: module-exports.sh <module> <symbol>...
# Fails unless the module's dynamic symbol table defines exactly the given symbols.
set -euo pipefail
module="$1"; shift
actual=$(nm -D --defined-only "$module" | awk '{ print $NF }' | sort)
expected=$(printf '%s\n' "$@" | sort)
if [ "$actual" != "$expected" ]; then
  echo "$module exports:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "$module exports only: $*"
