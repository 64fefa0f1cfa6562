#!/usr/bin/env bash
# Builds the two libFuzzer targets of the runner with clang (address and undefined
# behaviour checks on) into the folder given as $1 (default /tmp/runner-fuzz), e.g.
#   tests/runner/fuzz/build.sh /tmp/runner-fuzz && /tmp/runner-fuzz/fuzz_show_bmp -max_total_time=60
set -euo pipefail
src=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-/tmp/runner-fuzz}
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$src")
parts=("$src"/platform/*.cpp "$src"/ui/Screen.cpp "$src"/ui/Dialogs.cpp "$src"/state/ProgramState.cpp
       "$src"/runner/Bmp.cpp "$src"/runner/JumpData.cpp "$src"/runner/Melody.cpp
       "$src"/runner/PageCommands.cpp)
for target in fuzz_show_bmp fuzz_jump_data; do
    clang++ "${flags[@]}" "$src/tests/runner/fuzz/$target.cpp" "${parts[@]}" -lpthread -o "$out/$target"
done
