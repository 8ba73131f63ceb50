#!/usr/bin/env bash
# Fails, listing the files, when any of our C++ files differs from what clang-format-14
# makes of it with the project's .clang-format. `scripts/check-format.sh --fix` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(find source tests tools bench -name '*.cpp' -o -name '*.h' | sort)

if [ "${1:-}" = "--fix" ]; then
  clang-format-14 -i "${files[@]}"
  exit 0
fi

report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format-14 --dry-run --Werror "${files[@]}" 2> "$report"; then
  grep -o '^[^:]*\.\(cpp\|h\):' "$report" | sort -u | sed 's/:$//; s/^/  not formatted: /' >&2
  echo "Run scripts/check-format.sh --fix to format them." >&2
  exit 1
fi
echo "All ${#files[@]} C++ files follow .clang-format."
