#!/usr/bin/env bash
# Fuzzes the rules-file reader with libFuzzer for a bounded time. Not part of CI.
#
#   scripts/fuzz-rules.sh [seconds]        (default 300)
#
# BUILD_DIR (default build-fuzz) holds the clang build and the growing corpus;
# inputs that break the property land in $BUILD_DIR/rules-findings/. Copy each
# finding into tests/core/rules-corpus/ once fixed: the tests read every file there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-300}
build=${BUILD_DIR:-$root/build-fuzz}

mkdir -p "$build/rules-corpus" "$build/rules-findings"
cmake -DIN="$root/core/rules_builtin.json" -DOUT="$build/rules_builtin.cpp" \
      -P "$root/buildtools/embed_rules.cmake"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$root/number" -I"$root/core" "$root"/number/*.cpp "$root"/core/*.cpp "$build/rules_builtin.cpp" "$root/tests/fuzz/rules_fuzz.cpp" \
        -o "$build/rules_fuzz"
"$build/rules_fuzz" \
    -max_total_time="$secs" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -dict="$root/tests/fuzz/rules.dict" -artifact_prefix="$build/rules-findings/" \
    "$build/rules-corpus" "$root/tests/core/rules-corpus"
