#!/usr/bin/env bash
# Fuzzes the prepared-report loader (report-engine/prepared_io.cpp) with
# libFuzzer for a bounded time. Not part of CI.
#
#   scripts/fuzz-loader.sh [seconds]        (default 300)
#
# BUILD_DIR (default build-fuzz) holds the clang build and the growing corpus;
# inputs that crash or leak land in $BUILD_DIR/findings/. Copy each finding
# into tests/report-engine/loader-corpus/ once fixed: the tests load every file there.
# The corpus holds texts with a byte-order mark (bom-*), and the dictionary
# offers the mark, so the fuzzer tries it everywhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$root/tests/report-engine/loader-corpus
secs=${1:-300}
build=${BUILD_DIR:-$root/build-fuzz}
jobs=${JOBS:-2}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTOLVO_FUZZ=ON -DTOLVO_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target tolvo_prepared_fuzz

ls "$corpus"/bom-* >/dev/null 2>&1 || echo "warning: no bom-* files in $corpus" >&2
mkdir -p "$build/fuzz-corpus" "$build/findings"
# The file's limits allow 64 MiB; inputs stay small so runs explore structure.
"$build/report-engine/tolvo_prepared_fuzz" \
    -max_total_time="$secs" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$build/findings/" -dict="$root/scripts/fuzz-loader.dict" \
    "$build/fuzz-corpus" "$corpus"
