#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, ASan+UBSan) and runs a fuzz target for a given time.
#   scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options...]
# Targets: ini_text hotkey macro_text definition_file player recorder sim_script.
# New inputs go to build/fuzz/corpus/TARGET (the committed seeds in fuzz/corpus/TARGET are only read);
# a failing input is written to build/fuzz/artifacts/TARGET/ and the script fails. Copy such an input to
# fuzz/regressions/TARGET/ once it is fixed: the tests replay it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
targets_all=(ini_text hotkey macro_text definition_file player recorder sim_script)
if (($# < 2)); then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
if [ "$target" = all ]; then targets=("${targets_all[@]}"); else targets=("$target"); fi
bash scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
status=0
for t in "${targets[@]}"; do
  program=build/fuzz/bin/fuzz_$t
  [ -x "$program" ] || { echo "fuzz: no target $t" >&2; exit 2; }
  mkdir -p "build/fuzz/corpus/$t" "build/fuzz/artifacts/$t"
  log="build/fuzz/artifacts/$t/last.log"
  echo "fuzz: $t for ${seconds}s"
  if ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/artifacts/$t/" "$@" "build/fuzz/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $t: $runs runs in ${seconds}s, no finding"
  else
    status=1
    echo "fuzz: $t FOUND A FAILURE (log: $log)" >&2
    grep -E 'ERROR|fuzz check failed|Test unit written|SUMMARY' "$log" | head -20 >&2 || true
  fi
done
exit $status
