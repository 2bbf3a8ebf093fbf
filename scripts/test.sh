#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds
# everything again under AddressSanitizer and UBSan, with leak detection, on
# the two-word 128-bit integer, and runs every test again.
set -euo pipefail
source "$(dirname "$0")/as-user.sh"
bash "$root/scripts/deps.sh"
jobs=$(nproc)

# Unformatted sources fail the run before anything is built.
bash "$root/scripts/format.sh" --check || { echo "unformatted: run scripts/format.sh" >&2; exit 1; }

pass() {  # NAME BUILD_DIR CMAKE_ARGS...
  local name=$1 dir=$2 start=$SECONDS
  shift 2
  "${as_user[@]}" cmake -S "$root" -B "$dir" -DTOLVO_TESTS=ON "$@"
  "${as_user[@]}" cmake --build "$dir" -j"$jobs"
  "${as_user[@]}" bash "$root/scripts/pdf-readers.sh" "$dir/pdf-readers"
  "${as_user[@]}" env QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j"$jobs"
  echo "$name pass: $((SECONDS - start)) s" >&2
}

pass normal "$root/build" -DCMAKE_BUILD_TYPE=Release

# Every leak is an error but Qt's process-lifetime font fallbacks (lsan.supp,
# matched on full stacks). The build runs its own tools, so this holds there too.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0
export LSAN_OPTIONS="suppressions='$root/scripts/lsan.supp':print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1
pass sanitizer "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTOLVO_BENCH=OFF \
     -DTOLVO_SANITIZE=ON -DTOLVO_PORTABLE_INT128=ON
