#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz, clang), assembles their seeds and runs
# each one for a while; see docs/fuzzing.md.
#   bash fuzz/run.sh [SECONDS] [TARGET...]   (default 240 s each; every target)
# VW_FUZZ_PARALLEL=N runs up to N targets at once (default 1; keep N within
# the cores you may use). Each target is one process; its log is
# build-fuzz/logs/<target>.log, a crash, leak or timeout input is written to
# build-fuzz/artifacts/<target>/ and makes the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-240}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(obj prefab save script uri)
parallel=${VW_FUZZ_PARALLEL:-1}
bash fuzz/setup.sh
[ -f build-fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -- -j"${VW_FUZZ_BUILD_JOBS:-6}" >/dev/null
rm -rf build-fuzz/seeds
python3 fuzz/make_seeds.py build-fuzz/seeds
mkdir -p build-fuzz/logs

run_one() {
  local t=$1 extra
  case $t in
    obj) extra=(-max_len=32768 -close_fd_mask=1) ;;   # the command prints its summary line
    prefab | uri) extra=(-max_len=65536) ;;
    *) extra=(-max_len=8192) ;;
  esac
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/artifacts/$t"
  build-fuzz/fuzz/fuzz_$t "build-fuzz/corpus/$t" "build-fuzz/seeds/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$t/" "${extra[@]}" >"build-fuzz/logs/$t.log" 2>&1
}

declare -A pid
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "== fuzz_$t: $seconds s (log build-fuzz/logs/$t.log)"
  run_one "$t" &
  pid[$t]=$!
done
status=0
for t in "${targets[@]}"; do
  rc=0
  wait "${pid[$t]}" || rc=$?
  echo "== fuzz_$t"
  grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|peak_rss_mb)|^Done|ERROR|SUMMARY|artifact" \
    "build-fuzz/logs/$t.log" || true
  [ $rc -eq 0 ] || { echo "fuzz_$t: exit code $rc"; status=1; }
done
exit $status
