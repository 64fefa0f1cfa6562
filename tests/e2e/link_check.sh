#!/usr/bin/env bash
# The link check passes on the build's modules and fails on a small build with each fault it
# must catch: a module that takes a symbol from a module it does not name, one that names a
# module above it and one that names a module beside it. Arguments: BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
check="$src/tools/check_links.py"
for tool in python3 nm c++ ar; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
python3 "$check" "$build/modules.list" "$src" || exit 1

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
module() {  # module NAME USES SOURCE CODE
    local name=$1 uses=$2 source=$3 code=$4
    mkdir -p "$tree/$(dirname "$source")"
    printf '%s\n' "$code" >"$tree/$source"
    c++ -c -o "$tree/$name.o" -x c++ "$tree/$source" && ar rcs "$tree/lib$name.a" "$tree/$name.o"
    printf '%s\t%s\t%s\t%s\n' "$name" "$tree/lib$name.a" "$uses" "$source" >>"$tree/modules.list"
}
module platform "" platform/P.cpp 'int P() { return 1; }'
module platform_raster "ui" platform/raster/R.cpp 'int R() { return 2; }'
module state "platform" state/S.cpp 'int S() { return 3; }'
module formats "platform" formats/F.cpp 'int F() { return 4; }'
module ui "platform formats" ui/U.cpp 'int P(); int S(); int U() { return P() + S(); }'
module editor "state" editor/E.cpp 'int P(); int E() { return P(); }'

out=$(python3 "$check" "$tree/modules.list" "$src" 2>&1)
status=$?
failures=0
[ $status -eq 1 ] || { echo "FAIL: the faulty build gave status $status"; failures=1; }
for want in 'ui takes S() from state, which it does not name' \
    'platform_raster (floor 1) names ui (floor 4): runs up' \
    'ui (floor 4) names formats (floor 4): runs sideways'; do
    grep -qF "$want" <<<"$out" || { echo "FAIL: not reported: $want"; failures=1; }
done
# ui names platform itself, editor reaches it through state.
! grep -qF 'P()' <<<"$out" || { echo "FAIL: P() reported"; failures=1; }
[ $(wc -l <<<"$out") -eq 3 ] || { echo "FAIL: more than the three faults reported"; failures=1; }
[ $failures -eq 0 ] || echo "$out"
exit $failures
