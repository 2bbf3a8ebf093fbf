#!/usr/bin/env bash
# Fuzzes tolvo-calc's CSV reader and row checks with libFuzzer (clang, ASan,
# UBSan) for a bounded time. Not part of CI.
#
#   tests/calculator/fuzz-csv.sh [seconds]        (default 300)
#
# BUILD_DIR (default build-fuzz-csv) holds the binary and the growing corpus;
# inputs that crash land in $BUILD_DIR/findings/. Keep each finding as a case
# in csv_reader_test.cpp once fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
secs=${1:-300}
build=${BUILD_DIR:-$root/build-fuzz-csv}
mkdir -p "$build/corpus" "$build/findings"
# The engine needs the built-in rules, embedded as the build does it.
cmake -DIN="$root/core/rules_builtin.json" -DOUT="$build/rules_builtin.cpp" -P "$root/buildtools/embed_rules.cmake"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root/calculator" -I"$root/number" -I"$root/core" -I"$root/documents" -I"$root/report-engine/sink" -I"$root/tests/calculator" \
    "$root/tests/calculator/fuzz_csv.cpp" "$root/calculator/csv_reader.cpp" "$root/calculator/calc_row.cpp" \
    "$root"/number/*.cpp "$root"/core/*.cpp "$build/rules_builtin.cpp" -o "$build/fuzz_csv"
# Seeds: the shapes offices write.
printf '\x00corps,job,mark,status\n1,0,35,married\n' > "$build/corpus/seed-comma"
printf '\x05\xef\xbb\xbfcorps;job;mark\r\n1;0;"12.5"\r\n\r\n' > "$build/corpus/seed-semicolon"
printf '\x42corps,job,name\n1,0,"a\n""b"""\n' > "$build/corpus/seed-quoted"
"$build/fuzz_csv" -max_total_time="$secs" -max_len=200000 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$build/findings/" "$build/corpus"
