#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds the
# pay engine and the calculator again under AddressSanitizer and UBSan and runs
# their tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTOLVO_WITH_QT=OFF -DTOLVO_BENCH=OFF \
      -DTOLVO_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
