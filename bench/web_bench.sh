#!/usr/bin/env bash
# The browser build measured in Debian's headless chromium (a benchmark, not a test):
#  1. the size of the exported demo (one HTML file, everything inside);
#  2. the time from the start of the navigation to the first frame that shows page 1 of the
#     exported demo, opened from file:// (the program's 1 s pause after loading included);
#  3. the CPU of an idle tab from the browser's own task metrics: the editor waiting for a
#     key, and the show waiting on a page without a timer.
# Usage: bench/web_bench.sh [BUILD_DIR] [RUNS]
set -eu
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
[ -f "$build/web/presenter.html" ] || { echo "no $build/web/presenter.html: build with em++ first"; exit 1; }
[ -d "$build/node/node_modules/puppeteer-core" ] || { echo "puppeteer-core is missing: make deps"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/show"
"$build/presenter" --export "$work/show/demo.html" "$build/demo/DEMO.ZOK"
bytes=$(stat -c %s "$work/show/demo.html")
echo "exported demo: $bytes bytes ($(awk "BEGIN { printf \"%.2f\", $bytes / 1048576 }") MiB; goal at most 1 MiB)"
echo "  of it the player alone: $(stat -c %s "$build/web/presenter.html") bytes"
NODE_PATH="$build/node/node_modules" node "$(dirname "$0")/web_bench.js" "$work/show/demo.html" \
    "$build/demo/DEMO.ZOK" "$build/web/presenter.html" "$runs"
