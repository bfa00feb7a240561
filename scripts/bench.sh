#!/usr/bin/env bash
# Runs every benchmark binary of a build (bench/<folder>/bench_*) and prints its figures.
set -euo pipefail
BUILD_DIR=${1:-build/release}
mapfile -t benches < <(find "$BUILD_DIR/bench" -type f -name 'bench_*' -perm -u+x 2>/dev/null | sort)
if [ ${#benches[@]} -eq 0 ]; then
  echo "bench: no benchmark binaries under $BUILD_DIR/bench (build the 'benchmarks' target)" >&2
  exit 1
fi
for b in "${benches[@]}"; do
  echo "== $(basename "$b")"
  "$b"
done
