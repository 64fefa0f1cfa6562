#!/usr/bin/env bash
# make test's run of one build's tests: a test that fails is run once more before it counts
# (the end-to-end tests drive real terminals and X displays, which can miss a moment when
# the machine is loaded; a fault fails both runs). At the end every test that passed only
# on its second run is named, so that one that fails now and then is seen, not hidden.
#   run-tests.sh BUILD_DIR   (JOBS: how many tests at once)
set -u
dir=${1:?build dir}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
(cd "$dir" && ctest --output-on-failure -j "${JOBS:-$(nproc)}" --repeat until-pass:2) | tee "$log"
status=${PIPESTATUS[0]}
# A test's result line: "Test #12: Name ....   Passed" or "... ***Failed" (also ***Timeout,
# ***Exception); a skip is no failure.
repeated=$(awk '
    match($0, /Test +#[0-9]+: [^ ]+/) {
        name = substr($0, RSTART, RLENGTH); sub(/^Test +#[0-9]+: /, "", name)
        if ($0 ~ /\*\*\*/ && $0 !~ /\*\*\*Skipped/) failed[name] = 1
        else if ($0 ~ / Passed /) passed[name] = 1
    }
    END { for (n in failed) if (n in passed) print n }' "$log" | sort)
if [ -n "$repeated" ]; then
    echo "Passed only on the second run ($dir):"
    sed 's/^/    /' <<<"$repeated"
else
    echo "No test of $dir needed a second run."
fi
exit "$status"
