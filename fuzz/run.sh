#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz, clang), assembles their seeds and runs
# each one; see docs/fuzzing.md.
#   bash fuzz/run.sh [SECONDS] [TARGET...]   (default 240 s each, every target)
# Targets run one after another, each in one process; crashes, leaks and
# timeouts are written to build-fuzz/artifacts/<target>/ and end the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-240}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(obj prefab save script uri)
[ -f build-fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -- -j"${VW_FUZZ_BUILD_JOBS:-6}" >/dev/null
rm -rf build-fuzz/seeds
python3 fuzz/make_seeds.py build-fuzz/seeds
status=0
for t in "${targets[@]}"; do
  case $t in
    obj) extra=(-max_len=32768 -close_fd_mask=1) ;;   # the command prints its summary line
    prefab) extra=(-max_len=65536) ;;
    uri) extra=(-max_len=65536) ;;
    *) extra=(-max_len=8192) ;;
  esac
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/artifacts/$t" build-fuzz/logs
  echo "== fuzz_$t: up to $seconds s (log build-fuzz/logs/$t.log)"
  rc=0
  build-fuzz/fuzz/fuzz_$t "build-fuzz/corpus/$t" "build-fuzz/seeds/$t" \
    -max_total_time="$seconds" -runs="${VW_FUZZ_RUNS:--1}" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$t/" "${extra[@]}" >"build-fuzz/logs/$t.log" 2>&1 || rc=$?
  grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::|^Done|ERROR|SUMMARY|artifact" "build-fuzz/logs/$t.log" || true
  [ $rc -eq 0 ] || { echo "fuzz_$t: exit code $rc"; status=1; }
done
exit $status
