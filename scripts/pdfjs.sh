#!/usr/bin/env bash
# Installs pdf.js (the npm package pdfjs-dist, the text extraction behind
# Firefox's viewer and find bar) into DIR for the PDF text tests, unless that
# version is already there. The legacy build of 4.10 runs on Debian's node 18
# and 20 without the native canvas package.
#   scripts/pdfjs.sh DIR      (the tests look in BUILD_DIR/pdfjs)
set -euo pipefail
version=4.10.38
dir=${1:?usage: pdfjs.sh DIR}
if [ -f "$dir/node_modules/pdfjs-dist/package.json" ] &&
   grep -q "\"version\": \"$version\"" "$dir/node_modules/pdfjs-dist/package.json"; then
  exit 0
fi
mkdir -p "$dir"
npm install --prefix "$dir" --omit=optional --no-audit --no-fund --no-save "pdfjs-dist@$version" >&2
