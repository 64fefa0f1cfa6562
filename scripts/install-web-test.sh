#!/usr/bin/env bash
# The browser tests' driver: puppeteer-core, pinned, from npm into the build tree (it drives
# Debian's chromium; it downloads no browser of its own). Nothing happens without npm.
set -euo pipefail
version=24.43.1
dir=${1:-build}/node
command -v npm >/dev/null 2>&1 || exit 0
if [ -f "$dir/node_modules/puppeteer-core/package.json" ] &&
   grep -q "\"version\": \"$version\"" "$dir/node_modules/puppeteer-core/package.json"; then
    exit 0
fi
mkdir -p "$dir"
[ -f "$dir/package.json" ] || echo '{ "private": true }' > "$dir/package.json"
PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$dir" --no-audit --no-fund --silent \
    "puppeteer-core@$version" >/dev/null || echo "puppeteer-core $version konnte nicht installiert werden" >&2
