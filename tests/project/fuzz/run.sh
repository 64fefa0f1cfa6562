#!/bin/bash
# Builds the two libFuzzer targets with clang and runs each for SECONDS (default 60):
#   tests/project/fuzz/run.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
seconds=${1:-60}
src=$(cd "$(dirname "$0")/../../.." && pwd)
build=${2:-$src/build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -g -O1"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" -j6 --target presenter_parts platform >/dev/null
for target in ProjectFileFuzz TextImportFuzz; do
    clang++ -std=c++20 $flags -fsanitize=fuzzer -I"$src" "$src/tests/project/fuzz/$target.cpp" \
        "$build/libpresenter_parts.a" "$build/modules/platform/libplatform.a" -lpthread \
        -o "$build/$target"
    mkdir -p "$build/$target.corpus"
done
# Seeds: a project of two pages with a piece of a third, and a text with line ends of
# every kind and an umlaut in UTF-8.
{ for i in 1 2; do printf 'ZOK\r'; head -c 4092 /dev/zero; done; printf 'ZOK\r1234'; } \
    >"$build/ProjectFileFuzz.corpus/seed-two-pages"
printf 'eins\r\nzwei\nGr\xc3\xbc\xc3\x9fe\rvier\x1a' >"$build/TextImportFuzz.corpus/seed-text"
for target in ProjectFileFuzz TextImportFuzz; do
    "$build/$target" -max_total_time="$seconds" -max_len=40000 -timeout=10 \
        "$build/$target.corpus" 2>&1 | grep -E "DONE|^Done|ERROR|SUMMARY" || true
done
