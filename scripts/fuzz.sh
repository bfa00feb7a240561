#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build/fuzz and runs them, all at once.
#   scripts/fuzz.sh SECONDS   each target for SECONDS, growing a working corpus in build/fuzz
#                             from the committed one (`make fuzz FUZZ_SECONDS=...`)
#   scripts/fuzz.sh --smoke   each over its committed corpus, then a few seconds (`make test`)
# Prints the executions and crashes of every target; a crash's input is kept in
# build/fuzz/artifacts/<target>/. Exits 1 when a target crashed. Without clang's fuzzer the
# smoke run is skipped with a note, and a timed run fails.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build/fuzz"
SMOKE_SECONDS=3
JOBS=${JOBS:-$(nproc)}

mode=${1:-}
if [ "$mode" = "--smoke" ]; then
  seconds=$SMOKE_SECONDS
elif [[ "$mode" =~ ^[0-9]+$ ]] && [ "$mode" -gt 0 ]; then
  seconds=$mode
else
  echo "usage: $0 SECONDS | --smoke" >&2
  exit 2
fi

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
if ! command -v clang++ >/dev/null ||
   ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$probe/probe" 2>/dev/null; then
  echo "fuzz: clang with libFuzzer (packages clang, libclang-rt-14-dev) is not installed"
  [ "$mode" = "--smoke" ] && exit 0 || exit 1
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DQUINTARA_FUZZ=ON -DQUINTARA_BUILD_TESTS=OFF \
    -DQUINTARA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$BUILD" -j "$JOBS" --target fuzzers >/dev/null

mapfile -t targets < <(cd "$ROOT/fuzz/corpus" && ls -d -- */ | tr -d /)
stamp="$BUILD/run-started"
touch "$stamp"
for t in "${targets[@]}"; do
  if [ "$mode" = "--smoke" ]; then
    work="$BUILD/smoke/$t"
    rm -rf "$work"
  else
    work="$BUILD/corpus/$t"
  fi
  mkdir -p "$work" "$BUILD/artifacts/$t"
  # -timeout: an input that runs for 10 s is a hang, kept like a crash.
  "$BUILD/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$BUILD/artifacts/$t/" "$work" "$ROOT/fuzz/corpus/$t" \
    >"$BUILD/$t.log" 2>&1 &
done
wait || true

failed=0
for t in "${targets[@]}"; do
  execs=$(grep -o 'number_of_executed_units: [0-9]*' "$BUILD/$t.log" | grep -o '[0-9]*$' || true)
  crashes=$(find "$BUILD/artifacts/$t" -type f -newer "$stamp" | wc -l)
  if grep -q 'ERROR: \(AddressSanitizer\|UndefinedBehaviorSanitizer\|libFuzzer\)\|runtime error' \
      "$BUILD/$t.log" && [ "$crashes" -eq 0 ]; then
    crashes=1
  fi
  printf 'fuzz_%-12s %3s s  %10s execs  %s crashes\n' "$t" "$seconds" "${execs:-?}" "$crashes"
  if [ "$crashes" -gt 0 ] || [ -z "$execs" ]; then
    failed=1
    echo "  see $BUILD/$t.log"
  fi
done
exit $failed
