#!/usr/bin/env bash
# The link check passes on the build's modules and fails on a small build with each fault it
# must catch: a module that takes a symbol from a module it does not name, one that names a
# module above it and one that names a module beside it. Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
need python3 nm c++ ar
check="$source/tools/check_links.py"
python3 "$check" "$build/modules.list" "$source" || exit 1

tree=$work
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

out=$(python3 "$check" "$tree/modules.list" "$source" 2>&1)
status=$?
[ $status -eq 1 ] || report "the faulty build gave status $status"
for want in 'ui takes S() from state, which it does not name' \
    'platform_raster (floor 1) names ui (floor 4): runs up' \
    'ui (floor 4) names formats (floor 4): runs sideways'; do
    grep -qF "$want" <<<"$out" || report "not reported: $want"
done
# ui names platform itself, editor reaches it through state.
! grep -qF 'P()' <<<"$out" || report "P() reported"
[ $(wc -l <<<"$out") -eq 3 ] || report "more than the three faults reported"
[ $failures -eq 0 ] || echo "$out"
finish "the link check catches each fault"
