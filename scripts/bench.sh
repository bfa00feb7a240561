#!/usr/bin/env bash
# Runs every benchmark binary of a build (bench/<folder>/bench_*) and prints its figures. Every
# benchmark runs even when an earlier one is over its budget or fails; the summary at the end
# repeats the figures marked OVER and the script exits non-zero if any benchmark was over its
# budget (a benchmark exits 2 for that) or failed (any other non-zero status).
set -uo pipefail
BUILD_DIR=${1:-build/release}
mapfile -t benches < <(find "$BUILD_DIR/bench" -type f -name 'bench_*' -perm -u+x 2>/dev/null | sort)
if [ ${#benches[@]} -eq 0 ]; then
  echo "bench: no benchmark binaries under $BUILD_DIR/bench (build the 'benchmarks' target)" >&2
  exit 1
fi
over=()
failed=()
marked=()
for b in "${benches[@]}"; do
  name=$(basename "$b")
  echo "== $name"
  out=$(mktemp)
  "$b" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  while IFS= read -r line; do marked+=("$name: $line"); done < <(grep -F 'OVER' "$out")
  rm -f "$out"
  if [ "$rc" -eq 2 ]; then
    over+=("$name")
  elif [ "$rc" -ne 0 ]; then
    failed+=("$name (exit $rc)")
  fi
done
echo "== summary: ${#benches[@]} benchmarks, ${#over[@]} over budget, ${#failed[@]} failed"
for line in "${marked[@]}"; do echo "OVER  $line"; done
for name in "${over[@]}"; do echo "over budget: $name"; done
for name in "${failed[@]}"; do echo "failed: $name"; done
if [ ${#over[@]} -gt 0 ] || [ ${#failed[@]} -gt 0 ]; then
  exit 2
fi
