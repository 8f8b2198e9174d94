#!/bin/bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each on its seeds.
#   tools/fuzz.sh [runs] [target...]   runs: executions per target (default 1000000)
# QM_FUZZ_SECONDS caps the time per target (default: no cap).
# QM_FUZZ_JOBS=N shares the runs of each target among N processes on one
# corpus (default 1); their output goes to $build/logs/<target>/fuzz-<i>.log.
# The growing corpora stay in the build folder ($QM_FUZZ_BUILD_DIR, default
# build-fuzz); a crash is written there as crash-<hash> and stops the script.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QM_FUZZ_BUILD_DIR:-$root/build-fuzz}
runs=${1:-1000000}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(find_rect_fuzzer split_fuzzer decode_glyph_text_fuzzer parse_config_text_fuzzer
             parse_sample_file_fuzzer args_file_fuzzer text_with_pos_fuzzer parse_row_text_fuzzer
             guided_cut_fuzzer)
fi

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQM_FUZZ=ON -DQM_SANITIZE=ON
fi
cmake --build "$build" --target "${targets[@]}" --parallel "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus" "$build/crashes"
    jobs=${QM_FUZZ_JOBS:-1}
    parallel=()
    ((jobs > 1)) && parallel=(-jobs="$jobs" -workers="$jobs")
    logs="$build/logs/$target"
    rm -rf "$logs" && mkdir -p "$logs"
    echo "== $target: $runs runs in $jobs process(es)"
    # With -jobs each process makes -runs executions and writes fuzz-<i>.log
    # into the current folder.
    (cd "$logs" && "$build/fuzz/$target" -runs="$((runs / jobs))" \
        -max_total_time="${QM_FUZZ_SECONDS:-0}" -max_len=4096 -print_final_stats=1 \
        "${parallel[@]}" -artifact_prefix="$build/crashes/$target-" \
        "$corpus" "$root/fuzz/seeds/$target")
    if ((jobs > 1)); then
        grep -h "stat::number_of_executed_units" "$logs"/fuzz-*.log
        if grep -l "ERROR: \|deadly signal\|runtime error" "$logs"/fuzz-*.log; then
            echo "$target: a process failed, see the log named above" >&2
            exit 1
        fi
    fi
done
