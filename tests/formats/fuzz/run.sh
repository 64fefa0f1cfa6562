#!/bin/bash
# Builds the libFuzzer targets of the art readers with clang and runs each for SECONDS
# (default 120): tests/formats/fuzz/run.sh [SECONDS] [BUILD_DIR]. Exit 77 without clang++.
set -euo pipefail
seconds=${1:-120}
src=$(cd "$(dirname "$0")/../../.." && pwd)
build=${2:-$src/build-fuzz-art}
command -v clang++ >/dev/null || { echo "no clang++: the fuzz targets are not built"; exit 77; }
flags=(-std=c++20 -g -O1 -Wall -Wextra -Werror -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=all -I"$src")
mkdir -p "$build"
# The readers are pure functions: their own sources are all a target needs.
for target in AnsiArtFuzz BinArtFuzz SauceFuzz; do
    clang++ "${flags[@]}" "$src/tests/formats/fuzz/$target.cpp" "$src"/formats/*.cpp -o "$build/$target" &
done
wait
mkdir -p "$build"/{AnsiArtFuzz,BinArtFuzz,SauceFuzz}.corpus
# Seeds: art with the sequences art files use and a SAUCE record, a BIN row, an XBin
# with every kind of run.
printf '\x1b[0m\x1b[2J\x1b[1;31;44mRot\x1b[5;7mX\x1b[27m\x1b[10;20H\x1b[s\x1b[3A\x1b[2C*\x1b[u\tT\r\n\x1b[?7h\x1a' \
    >"$build/AnsiArtFuzz.corpus/seed-ans"
{ printf 'Bild\x1aSAUCE00'; head -c 83 /dev/zero | tr '\0' ' '; printf '\x04\x00\x00\x00\x01\x01\x50\x00\x01\x00\x00\x00\x00\x00\x00\x01'; head -c 22 /dev/zero; } \
    >"$build/SauceFuzz.corpus/seed-sauce"
printf 'XBIN\x1a\x04\x00\x03\x00\x10\x04\x01a\x11b\x12\x42c\x21\x22\x23\x83\x31defg\xc4h\x4e' \
    >"$build/BinArtFuzz.corpus/seed-xbin"
printf 'a\x07b\x1fc\x70d\x8f' >"$build/BinArtFuzz.corpus/seed-bin"
for target in AnsiArtFuzz BinArtFuzz SauceFuzz; do
    echo "== $target"
    "$build/$target" -max_total_time="$seconds" -max_len=20000 -timeout=10 \
        -artifact_prefix="$build/$target-" "$build/$target.corpus" 2>&1 |
        grep -E "^#[0-9]+.*DONE|^Done|ERROR|SUMMARY|crash-|leak-|timeout-" || true
done
