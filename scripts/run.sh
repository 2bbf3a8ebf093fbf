#!/usr/bin/env bash
# Installs what is missing, builds Tolvo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
if cmake --build build -j"$(nproc)" --target tolvo 2>/dev/null; then
  exec build/app/tolvo "$@"
fi
# Without the window program, show the calculator on an example.
cmake --build build -j"$(nproc)" --target tolvo-calc
exec build/tools/tolvo-calc --corps 1 --job 0 --echelon 3 --status married --children 2 --mark 35
