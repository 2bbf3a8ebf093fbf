#!/usr/bin/env bash
# Random input through real X events against the sanitizer build, on its own
# Xvfb, for a bounded time (not part of CI):
#   bash scripts/monkey.sh [seconds=1200] [log folder=build-asan/monkey]
# Builds the program under AddressSanitizer and UBSan first. Exit status 1 when
# a run ended by a crash, a sanitizer report or a hang; the log folder keeps the
# seed, the number settings and the last actions of each.
set -euo pipefail
source "$(dirname "$0")/as-user.sh"
bash "$root/scripts/deps.sh" xvfb xauth xdotool xclip python3 util-linux
seconds=${1:-1200}
logs=${2:-$root/build-asan/monkey}
"${as_user[@]}" cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTOLVO_SANITIZE=ON \
  -DTOLVO_PORTABLE_INT128=ON -DTOLVO_TESTS=ON -DTOLVO_BENCH=OFF >/dev/null
"${as_user[@]}" cmake --build "$root/build-asan" -j"$(nproc)" --target tolvo
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -ac -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 2
python3 "$root/scripts/monkey.py" --program "$root/build-asan/desktop/tolvo" \
  --seconds "$seconds" --display "$display" --logdir "$logs"
