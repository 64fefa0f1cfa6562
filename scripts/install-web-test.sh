#!/usr/bin/env bash
# The browser tests' tools from npm, pinned, into the build tree: puppeteer-core (it drives
# Debian's chromium; it downloads no browser of its own) and the terminal recording player
# that plays exported .cast files. Nothing happens without npm.
set -euo pipefail
packages=(puppeteer-core@24.43.1 asciinema-player@3.18.0)
dir=${1:-build}/node
command -v npm >/dev/null 2>&1 || exit 0
missing=()
for p in "${packages[@]}"; do
    name=${p%@*} version=${p##*@}
    grep -qs "\"version\": \"$version\"" "$dir/node_modules/$name/package.json" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
mkdir -p "$dir"
[ -f "$dir/package.json" ] || echo '{ "private": true }' > "$dir/package.json"
PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$dir" --no-audit --no-fund --silent \
    "${missing[@]}" >/dev/null || echo "${missing[*]} konnte nicht installiert werden" >&2
