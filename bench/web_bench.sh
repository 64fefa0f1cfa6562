#!/usr/bin/env bash
# The browser build measured in Debian's headless chromium (a benchmark, not a test):
#  1. the size and the gzip size (as a web server sends it) of the player alone and of the
#     exported demo, beside the web player of terminal recordings from npm
#     (asciinema-player, installed into the build tree for this comparison only);
#  2. the time from the start of the navigation to the first frame that shows page 1 of the
#     exported demo, opened from file:// (the program's 1 s pause after loading included);
#  3. the CPU of an idle tab, software compositing: the renderer process (from the browser's
#     own process list) and its main thread (task metrics), for a show waiting on its page
#     with a blinking row (demo page 3) and for the editor with its blinking cursor; beside
#     them a blank page, the floors (a bare page that only shows and hides a 9x16 box at the
#     cursor's rate and at that of blinking cells) and the peer's page with a blinking row, and the load average of each.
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
sizes() {  # NAME FILE
    printf '%-28s %8d bytes, %7d gzipped (-9)\n' "$1" "$(stat -c %s "$2")" "$(gzip -9c "$2" | wc -c)"
}
sizes "player (presenter.html)" "$build/web/presenter.html"
sizes "exported demo" "$work/show/demo.html"
echo "  goal for the player alone: below 300,000 bytes and 120 KB gzipped"
peer="$build/node/node_modules/asciinema-player"
js= css=
if [ ! -d "$peer" ] && command -v npm >/dev/null 2>&1; then
    npm install --prefix "$build/node" --no-audit --no-fund --silent asciinema-player@3 >/dev/null 2>&1 || true
fi
if [ -d "$peer" ]; then
    js=$(find "$peer/dist" -name 'asciinema-player.min.js' | head -1)
    css=$(find "$peer/dist" -name 'asciinema-player.css' | head -1)
    [ -n "$js" ] && sizes "asciinema-player $(node -p "require('$peer/package.json').version") js" "$js"
    [ -n "$css" ] && sizes "  and its css" "$css"
else
    echo "asciinema-player: not installed (no npm), no comparison"
fi
NODE_PATH="$build/node/node_modules" node "$(dirname "$0")/web_bench.js" "$work/show/demo.html" \
    "$build/demo/DEMO.ZOK" "$build/web/presenter.html" "$runs" "${js:-}" "${css:-}" "$work"
