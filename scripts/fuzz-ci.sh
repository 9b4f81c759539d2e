#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one from a scratch
# copy of its checked-in seeds (the repository's seeds stay as they are).
# Fails when a target does not build, has no seeds, or finds a crash, a
# sanitizer report, a leak or an input slower than 10 s.
# Usage: bash scripts/fuzz-ci.sh [SECONDS_PER_TARGET]   (default 20)
# ZARLO_FUZZ_BUILD_DIR picks the build folder (default build-fuzz).
# Every target made with zarlo_add_fuzzer is run: fuzz_NAME takes its seeds
# from fuzz/<area>/corpus-NAME (see fuzz/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${ZARLO_FUZZ_BUILD_DIR:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DZARLO_FUZZ=ON -DZARLO_GUI=OFF -DZARLO_TESTS=OFF -DZARLO_BENCH=OFF -DZARLO_WERROR=ON >/dev/null
cmake --build "$build"

list=$build/fuzz/targets.txt
[ -s "$list" ] || { echo "FAIL: no fuzz targets listed in $list"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=()
while read -r name corpus; do
  [ -n "$name" ] || continue
  if [ ! -d "$corpus" ] || [ -z "$(ls -A "$corpus")" ]; then
    echo "FAIL: $name has no seeds in $corpus"
    failed+=("$name")
    continue
  fi
  work=$scratch/$name
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -r "$corpus/." "$work/corpus/"
  cmd=("$build/fuzz/$name" -max_total_time="$seconds" -timeout=10
       -artifact_prefix="$work/artifacts/" "$work/corpus")
  echo "== ${cmd[*]}  (seeds: ${corpus#"$PWD"/})"
  status=0
  "${cmd[@]}" >"$work/log" 2>&1 || status=$?
  # How far it came: coverage, corpus, runs.
  grep -E '^#[0-9]+[[:space:]]+DONE|^Done [0-9]+ runs' "$work/log" | tr -s '\t\n' '  ' || true
  echo
  if [ $status -ne 0 ]; then
    echo "FAIL: $name exited with $status; its output and the input that failed:"
    tail -n 60 "$work/log"
    for f in "$work/artifacts/"*; do
      [ -f "$f" ] && { echo "-- $(basename "$f") (base64):"; base64 "$f" | head -c 4000; echo; }
    done
    failed+=("$name")
  fi
done <"$list"

if [ ${#failed[@]} -ne 0 ]; then
  echo "FAIL: fuzz targets failed: ${failed[*]}"
  exit 1
fi
echo "PASS: every fuzz target ran ${seconds} s from its seeds without a finding"
