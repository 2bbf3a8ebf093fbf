#!/usr/bin/env bash
# Formats the C++ sources with clang-format, in the style of .clang-format.
#   scripts/format.sh [FILE...]           every tracked .cpp and .h, or the FILEs
#   scripts/format.sh --check [FILE...]   names the files that differ; exit 1 if any
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(git -C "$root" ls-files -- '*.cpp' '*.h' | sed "s|^|$root/|")
fi
if [ $check -eq 0 ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
differ=0
for f in "${files[@]}"; do
  if ! clang-format --style=file --dry-run -Werror "$f" 2>/dev/null; then
    echo "$f"
    differ=1
  fi
done
exit $differ
