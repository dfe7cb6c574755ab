#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz and runs them all at once, each for the given seconds (default 60), starting from
# seed corpora that the project's own seed program writes. The growing corpus stays in build-fuzz/corpus;
# crashing inputs go to build-fuzz/artifacts. An input that runs longer than
# VELMORA_FUZZ_TIMEOUT seconds (default 5: the product's one second, with room for the
# sanitizers) is a fault of its own kind, a timeout, saved there too as TARGET-timeout-*.
# Exits non-zero when any target found a fault.
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]
# VELMORA_FUZZ_SEED fixes libFuzzer's seed, so that a run from the same corpus repeats the
# same inputs (as far as the time allows); by default every run takes a new seed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
timeout=${VELMORA_FUZZ_TIMEOUT:-5}
shift || true
build_dir=${VELMORA_FUZZ_BUILD_DIR:-build-fuzz}
targets=("$@")
((${#targets[@]})) || targets=(parse_field_number number_text header_rewrite bit_columns rip_draw ink_report probe
    pbm_reader tiff_reader overview_cache rip_diff argument_text thumbnail)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_BUILD_FUZZ=ON >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target velmora_fuzz_seeds \
    "${targets[@]/#/fuzz_}" >/dev/null

rm -rf "$build_dir/seeds"
"$build_dir/fuzz/velmora_fuzz_seeds" "$build_dir/seeds"
mkdir -p "$build_dir/artifacts"
# The targets write their files here; on tmpfs the patch's flush costs nothing.
scratch=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm

# Every target runs at the same time, one process each, so the run takes about `seconds`
# whatever the number of targets; each then reports in the order given.
run_target() {
    local target=$1 corpus="$build_dir/corpus/$1" log="$build_dir/fuzz-$1.log" status=0
    mkdir -p "$corpus"
    TMPDIR=$scratch "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" \
        -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout="$timeout" -timeout_exitcode=70 \
        -print_final_stats=1 \
        ${VELMORA_FUZZ_SEED:+-seed="$VELMORA_FUZZ_SEED"} \
        -artifact_prefix="$build_dir/artifacts/$target-" "$corpus" "$build_dir/seeds/$target" \
        >"$log" 2>&1 || status=$?
    echo "$status" >"$log.status"
}
for target in "${targets[@]}"; do
    run_target "$target" &
done
wait

failed=()
for target in "${targets[@]}"; do
    corpus="$build_dir/corpus/$target"
    log="$build_dir/fuzz-$target.log"
    status=$(cat "$log.status")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    elapsed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    corpus_size=$(find "$corpus" -type f | wc -l)
    if ((status == 0)); then
        echo "fuzz $target: ${runs:-?} executions in ${elapsed:-?} s, corpus $corpus_size, no fault"
    elif ((status == 70)) || grep -q 'ERROR: libFuzzer: timeout' "$log"; then
        saved=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
        echo "fuzz $target: TIMEOUT, an input ran over $timeout s after ${runs:-?} executions;" \
            "input saved as ${saved:-?}; see $log"
        failed+=("$target (timeout)")
    else
        echo "fuzz $target: FAULT after ${runs:-?} executions (exit $status); see $log"
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -5 || true
        failed+=("$target")
    fi
done
((${#failed[@]} == 0)) || { echo "fuzz targets with faults: ${failed[*]}"; exit 1; }
