#!/usr/bin/env bash
# The browser build (build/web/presenter.html) in Debian's chromium through puppeteer-core:
# the demo exported as one HTML file and opened from file:// in a folder that holds nothing
# else (cells, pixels, keys, timer, picture, melody, chatter, the end), the melody hint,
# and the editor page (umlauts, Alt, a save as a download kept in the browser). Also the
# export's refusal of a file that is no project. Skips (77) without the browser build,
# node, chromium or puppeteer-core.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
player="$build/web/presenter.html"
presenter="$build/presenter"
modules="$build/node/node_modules"
for need in "$player" "$presenter" /usr/bin/chromium "$modules/puppeteer-core/package.json"; do
    [ -e "$need" ] || { echo "SKIP: $need fehlt"; exit 77; }
done
need node

# A file that is no project: the message on stderr, exit 1, no HTML left behind.
printf 'kein Projekt\r\n' > "$work/kaputt.ZOK"
mkdir "$work/bad"
(cd "$work" && "$presenter" --export bad/kaputt.html kaputt.ZOK) 2> "$work/err"
code=$?
[ "$code" -eq 1 ] || report "export of a non-project exits with $code, not 1"
grep -q "Datei: kaputt.ZOK ist kein Projekt." "$work/err" || report "no message for a non-project: $(cat "$work/err")"
[ -z "$(ls -A "$work/bad")" ] || report "export of a non-project left $(ls -A "$work/bad")"
(cd "$work" && "$presenter" --export bad/fehlt.html fehlt.ZOK) 2> "$work/err"
grep -q "Projekt: fehlt.ZOK nicht gefunden." "$work/err" || report "no message for a missing project: $(cat "$work/err")"

# The demo, exported from another folder than its own, into a folder of its own.
cp "$build/demo/DEMO.ZOK" "$build/demo/DEMO.BMP" "$work/"
mkdir "$work/show"
"$presenter" --export "$work/show/demo.html" "$build/demo/DEMO.ZOK" 2> "$work/err" ||
    report "the demo cannot be exported: $(cat "$work/err")"
[ "$(ls -A "$work/show")" = demo.html ] || report "the export left more than one file: $(ls -A "$work/show")"
# A shared show names no folder of the author's disk.
for folder in "$work" "$build"; do
    ! grep -qF "$folder" "$work/show/demo.html" || report "the exported show names the folder $folder"
done
# Page 1 as the PNG export draws it, as raw pixels for the comparison with the canvas.
if "$presenter" --export "$work/page1.png" --page 1 "$build/demo/DEMO.ZOK" 2> "$work/err"; then
    convert "png:$work/page1.png" -depth 8 "rgb:$work/page1.rgb" 2> "$work/err" ||
        echo "convert cannot read the PNG: the pixel comparison is left out ($(cat "$work/err"))"
    rm -f "$work/page1.png"
else
    report "page 1 cannot be exported as PNG: $(cat "$work/err")"
fi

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
# Page 2 has no jump data: the show stops there and the editor goes on.
{ record '*>2' 'SOUND:CEG EINS'; record '' 'ZWEI'; } > "$work/music/music.ZOK"
(cd "$work/music" && "$presenter" --export music.html music.ZOK) 2> "$work/err" ||
    report "the melody show cannot be exported: $(cat "$work/err")"
rm "$work/music/music.ZOK"
# Programs other than chatter cannot run in the page: the export names their pages.
record 'X>0' 'PROGRAMMDATEI:/bin/true' > "$work/prog.ZOK"
(cd "$work" && "$presenter" --export prog.html prog.ZOK) 2> "$work/err" || report "the program show cannot be exported"
grep -q "Warnung: Seite 1: PROGRAMMDATEI:/bin/true kann im Browser nicht gestartet werden" "$work/err" ||
    report "no warning for a program that cannot be started: $(cat "$work/err")"
rm -f "$work/prog.ZOK" "$work/prog.html"

NODE_PATH="$modules" node "$source/tests/web/browser_test.js" "$work" "$build" ||
    report "the browser tests"
finish "web browser tests passed"
