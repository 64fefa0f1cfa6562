#!/usr/bin/env bash
# Builds every fuzz target as a libFuzzer fuzzer with clang into build-fuzz/ and runs each
# for SECONDS (default 60) on its corpus, which starts from the seeds in the sources
# (tests/**/fuzz/seeds/NAME) and a dictionary NAME.dict where there is one:
#   scripts/run-fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
seconds=${1:-60}
shift || true
src=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$src/build-fuzz}
command -v clang++ >/dev/null || { echo "clang++ is not installed: no fuzzing"; exit 77; }
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DPRESENTER_FUZZ=ON -DPRESENTER_TESTS=ON >/dev/null
cmake --build "$build" -j "${JOBS:-8}" --target fuzz_targets >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(ls "$build/fuzz")
for name in "${targets[@]}"; do
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    for seeds in "$src"/tests/fuzz/seeds/"$name" "$src"/tests/*/fuzz/seeds/"$name"; do
        [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/
    done
    dict=()
    for d in "$src"/tests/fuzz/"$name".dict "$src"/tests/*/fuzz/"$name".dict; do
        [ -f "$d" ] && dict=(-dict="$d")
    done
    echo "== $name, $seconds s"
    (cd "$build" && "$build/fuzz/$name" "$corpus" "${dict[@]}" -max_total_time="$seconds" \
        -max_len=40000 -timeout=10 -print_final_stats=1 2>&1) |
        grep -E '^#[0-9]+.*DONE|^Done|ERROR|SUMMARY|stat::number_of_executed_units|stat::peak_rss|cov:' |
        tail -4
done
