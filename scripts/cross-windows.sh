#!/usr/bin/env bash
# Cross-builds the pay engine and tolvo-calc (without Qt) for 64-bit Windows
# with MinGW-w64, on the two-word 128-bit integer that MSVC builds need.
# Not part of CI. Needs g++-mingw-w64-x86-64.
#
#   scripts/cross-windows.sh [BUILD_DIR]      (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
cxx=x86_64-w64-mingw32-g++-posix
command -v "$cxx" >/dev/null || { echo "$cxx is missing: apt-get install g++-mingw-w64-x86-64" >&2; exit 1; }

cmake -S "$root" -B "$build" -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS="-static" \
      -DTOLVO_WITH_QT=OFF -DTOLVO_TESTS=OFF -DTOLVO_BENCH=OFF -DTOLVO_PORTABLE_INT128=ON
cmake --build "$build" -j"$(nproc)" --target tolvo-calc
echo "built $build/cli/tolvo-calc.exe"
