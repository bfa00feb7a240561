#!/usr/bin/env bash
# Runs every benchmark binary of a build and prints its figures.
set -euo pipefail
BUILD_DIR=${1:-build/release}
for b in "$BUILD_DIR"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
