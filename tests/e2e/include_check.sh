#!/usr/bin/env bash
# The include check passes on the sources and fails on a small tree with each fault it
# must catch: an include running up, one running sideways, a circle inside platform/, and
# chatter reaching presenter through a chain. Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
need python3
check="$source/tools/check_includes.py"
python3 "$check" "$source" || exit 1

tree=$work
put() {
    local name=$1
    shift
    mkdir -p "$tree/$(dirname "$name")"
    printf '%s\n' "$@" >"$tree/$name"
}
put platform/Types.h '#pragma once'
put platform/A.h '#pragma once'
put platform/A.cpp '#include "platform/A.h"' '#include "platform/B.h"'
put platform/B.h '#pragma once'
put platform/B.cpp '#include "platform/B.h"' '#include "platform/A.h"'
put state/S.h '#pragma once'
put ui/U.cpp '#include "state/S.h"'
put ui/F.h '#pragma once' '#include "formats/P.h"'
put formats/P.h '#pragma once' '#include "platform/Types.h"'
put runner/R.h '#pragma once'
put chatter/C.cpp '#include "platform/D.h"'
put platform/D.h '#pragma once' '#include "runner/R.h"'

out=$(python3 "$check" "$tree" 2>&1)
status=$?
[ $status -eq 1 ] || report "the faulty tree gave status $status"
for want in 'ui/U.cpp (floor 4, ui) includes state/S.h (floor 5, state): runs up' \
    'ui/F.h (floor 4, ui) includes formats/P.h (floor 4, formats): runs sideways' \
    'circle between platform/A -> platform/B' \
    'platform/D.h (floor 0, platform) includes runner/R.h (floor 6, runner): runs up' \
    'chatter reaches runner/R, which is presenter'"'"'s'; do
    grep -qF "$want" <<<"$out" || report "not reported: $want"
done
[ $failures -eq 0 ] || echo "$out"
finish "the include check catches each fault"
