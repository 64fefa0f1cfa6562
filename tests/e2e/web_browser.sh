#!/usr/bin/env bash
# The browser build (build/web/presenter.html) in Debian's chromium through puppeteer-core:
# the demo exported as one HTML file and opened from file:// in a folder that holds nothing
# else (cells, pixels, keys, timer, picture, melody, chatter, the end), the melody hint,
# and the editor page (umlauts, Alt, a save as a download kept in the browser). Also the
# export's refusal of a file that is no project. Skips (77) without the browser build,
# node, chromium or puppeteer-core.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build dir}" && pwd)
source=$(cd "${2:?source dir}" && pwd)
player="$build/web/presenter.html"
export_html="$build/modules/tools/export_html"
modules="$build/node/node_modules"
for need in "$player" "$export_html" /usr/bin/chromium "$modules/puppeteer-core/package.json"; do
    [ -e "$need" ] || { echo "SKIP: $need fehlt"; exit 77; }
done
command -v node >/dev/null || { echo "SKIP: node fehlt"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A file that is no project: the message on stderr, exit 1, no HTML left behind.
printf 'kein Projekt\r\n' > "$work/kaputt.ZOK"
mkdir "$work/bad"
(cd "$work" && "$export_html" bad/kaputt.html kaputt.ZOK "$player") 2> "$work/err"
code=$?
[ "$code" -eq 1 ] || fail "export of a non-project exits with $code, not 1"
grep -q "Datei: kaputt.ZOK ist kein Projekt." "$work/err" || fail "no message for a non-project: $(cat "$work/err")"
[ -z "$(ls -A "$work/bad")" ] || fail "export of a non-project left $(ls -A "$work/bad")"
(cd "$work" && "$export_html" bad/fehlt.html fehlt.ZOK "$player") 2> "$work/err"
grep -q "Projekt: fehlt.ZOK nicht gefunden." "$work/err" || fail "no message for a missing project: $(cat "$work/err")"

# The demo, exported from another folder than its own, into a folder of its own.
cp "$build/demo/DEMO.ZOK" "$build/demo/DEMO.BMP" "$work/"
mkdir "$work/show"
"$export_html" "$work/show/demo.html" "$build/demo/DEMO.ZOK" "$player" 2> "$work/err" ||
    fail "the demo cannot be exported: $(cat "$work/err")"
[ "$(ls -A "$work/show")" = demo.html ] || fail "the export left more than one file: $(ls -A "$work/show")"

# A show of two pages whose first plays a melody: any key leads to page 2.
record() {  # JUMP TEXT-OF-ROW-1
    local jump=$1 text=$2 i
    printf 'ZOK\r'
    printf "\\x$(printf %02x ${#jump})%s" "$jump"
    head -c $((90 - ${#jump})) /dev/zero
    printf '\x07'
    for ((i = 0; i < 2000; i++)); do
        if [ "$i" -lt "${#text}" ]; then printf '%s\x07' "${text:i:1}"; else printf ' \x07'; fi
    done
}
mkdir "$work/music"
{ record '*>2' 'SOUND:CEG EINS'; record 'X>0' 'ZWEI'; } > "$work/music/music.ZOK"
(cd "$work/music" && "$export_html" music.html music.ZOK "$player") 2> "$work/err" ||
    fail "the melody show cannot be exported: $(cat "$work/err")"
rm "$work/music/music.ZOK"

NODE_PATH="$modules" node "$source/tests/web/browser_test.js" "$work" "$build" || failures=$((failures + 1))
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "web browser tests passed"
