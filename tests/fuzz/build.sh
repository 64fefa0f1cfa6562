#!/usr/bin/env bash
# Builds the libFuzzer target of chatter with clang: build.sh OUT_DIR [SOURCE_DIR].
# Gives exit code 77 when clang++ is not there.
set -eu
OUT=${1:?output directory}
SRC=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
CXX=${FUZZ_CXX:-clang++}
command -v "$CXX" >/dev/null || { echo "no $CXX: the fuzz target is not built"; exit 77; }
mkdir -p "$OUT/obj"
FLAGS=(-std=c++20 -g -O1 -D_GLIBCXX_ASSERTIONS -Wall -Wextra -Werror -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=all -I "$SRC")
objects=() pids=()
for f in "$SRC"/chatter/*.cpp "$SRC"/platform/Cp437.cpp "$SRC"/platform/LineConsole.cpp "$SRC"/platform/WriteAll.cpp \
    "$SRC"/platform/EndSignals.cpp \
    "$SRC"/tests/fuzz/ChatterFuzz.cpp; do
    o="$OUT/obj/$(basename "$(dirname "$f")")_$(basename "$f" .cpp).o"
    "$CXX" "${FLAGS[@]}" -c "$f" -o "$o" &
    objects+=("$o") pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
# An archive, so only the parts the target uses are linked (not the start of the program).
rm -f "$OUT/obj/chatter_fuzz_parts.a"
ar rcs "$OUT/obj/chatter_fuzz_parts.a" "${objects[@]:0:${#objects[@]}-1}"
"$CXX" -fsanitize=fuzzer,address,undefined "${objects[-1]}" "$OUT/obj/chatter_fuzz_parts.a" \
    -o "$OUT/chatter_fuzz"
echo "built $OUT/chatter_fuzz"
