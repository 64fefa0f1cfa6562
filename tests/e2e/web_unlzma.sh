#!/usr/bin/env bash
# The page's LZMA unpacker (platform/web/unlzma.js) in node against Python's lzma: made-up
# data and the built program's own parts, packed in several ways, and streams cut short or
# changed (tests/web/unlzma_test.js). Skips (77) without node.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
need node python3
real=()
for f in "$build/web-build/player/presenter-small.wasm" "$build/web-build/player/presenter.js" \
         "$build/demo/DEMO.ZOK" "$build/demo/DEMO.BMP"; do
    [ -f "$f" ] && real+=("$f")
done
python3 "$source/tests/web/unlzma_cases.py" "$work" "${real[@]}" || fail "the cases cannot be made"
node "$source/tests/web/unlzma_test.js" "$source/platform/web/unlzma.js" "$work" || report "the unpacker"
finish "unlzma passed"
