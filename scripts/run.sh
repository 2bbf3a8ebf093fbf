#!/usr/bin/env bash
# Installs what is missing, builds Tolvo and starts it. A build error stops
# here, with the compiler's message and a non-zero status.
set -euo pipefail
source "$(dirname "$0")/as-user.sh"
bash "$root/scripts/deps.sh"
"${as_user[@]}" cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
"${as_user[@]}" cmake --build "$root/build" -j"$(nproc)" --target tolvo
exec "${as_user[@]}" "$root/build/desktop/tolvo" "$@"
