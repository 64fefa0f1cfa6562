#!/usr/bin/env bash
# A short, bounded run of chatter's libFuzzer target; skipped when clang++ is not there.
set -u
BUILD_DIR=${1:?build directory}
SOURCE_DIR=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
OUT="$BUILD_DIR/chatter-fuzz"
mkdir -p "$OUT"
bash "$SOURCE_DIR/tests/fuzz/build.sh" "$OUT" "$SOURCE_DIR" >"$OUT/build.log" 2>&1
status=$?
if [ $status -eq 77 ]; then
    echo "skipped: clang++ is not installed"
    exit 77
fi
[ $status -eq 0 ] || { cat "$OUT/build.log"; exit 1; }
cd "$OUT" || exit 1
./chatter_fuzz -runs=20000 -seed=1 -max_len=4096 -dict="$SOURCE_DIR/tests/fuzz/ChatterFuzz.dict" 2>fuzz.log
status=$?
[ $status -eq 0 ] || tail -40 fuzz.log
tail -1 fuzz.log
exit $status
