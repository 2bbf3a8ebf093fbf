#!/usr/bin/env bash
# Installs the text engines of the PDF readers people use, for the PDF text
# tests, into DIR, unless those very versions are already there (npm
# packages, pinned): pdf.js (Firefox; pdfjs-dist 4.10, whose legacy build
# runs on Debian's node 18 and on node 20 without the native canvas
# package), PDFium (Chrome, Edge; @hyzyla/pdfium, WebAssembly) and MuPDF
# (SumatraPDF; mupdf, MuPDF.js, WebAssembly). poppler comes from Debian.
#   scripts/pdf-readers.sh DIR      (the tests look in BUILD_DIR/pdf-readers)
set -euo pipefail
dir=${1:?usage: pdf-readers.sh DIR}
packages=(pdfjs-dist@4.10.38 mupdf@1.28.1 @hyzyla/pdfium@2.1.13)
missing=()
for p in "${packages[@]}"; do
  name=${p%@*} version=${p##*@}
  json=$dir/node_modules/$name/package.json
  [ -f "$json" ] && grep -q "\"version\": *\"$version\"" "$json" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
mkdir -p "$dir"
# pdfjs-dist 4.10 names node 20 as its engine: node 18 runs what the tests use.
npm install --prefix "$dir" --omit=optional --no-audit --no-fund --no-save \
  --engine-strict=false "${packages[@]}" >&2
