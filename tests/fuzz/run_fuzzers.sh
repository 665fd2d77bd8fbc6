#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a bounded time from the
# seed corpus in tests/fuzz/corpus. Usage: tests/fuzz/run_fuzzers.sh [seconds per target]
# A crash leaves its input as tests/fuzz/build/crash-*; add it to the corpus as a regression case.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=tests/fuzz/build
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPGN2DOTS_BUILD_FUZZ=ON \
  -DPGN2DOTS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target conversion_fuzzer command_line_fuzzer
for target in conversion_fuzzer command_line_fuzzer; do
  corpus=tests/fuzz/corpus/${target%_fuzzer}
  work=$(mktemp -d)
  echo "== $target: ${seconds} s from $(ls "$corpus" | wc -l) seeds"
  # New inputs go to a scratch folder; the seeds in the repository stay as they are.
  status=0
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$build/" -print_final_stats=1 "$work" "$corpus" \
    >"$build/$target.log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)' \
    "$build/$target.log" || true
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    echo "$target failed (exit $status); its input is in $build/" >&2
    exit 1
  fi
done
echo "fuzzers: no crash"
