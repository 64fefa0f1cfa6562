#!/usr/bin/env bash
# The browser build (build/web/presenter.html) in Debian's chromium through puppeteer-core:
# the demo exported as one HTML file and opened from file:// in a folder that holds nothing
# else (cells, pixels, keys, timer, picture, melody, chatter, the end), the melody hint, a
# phone upright and across, the page's text for screen readers, #page=N, and the editor
# page (umlauts, Alt, F12, a save kept in the browser, its exports). The exported show
# again in Firefox ESR where it is installed. Also the export's refusal of a file that is no
# project and its warnings. Skips (77) without the browser build, node, chromium or
# puppeteer-core.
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
[ ! -s "$work/err" ] || report "the demo's export warns: $(cat "$work/err")"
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

# A show whose melody starts on page 3, reached by two short timers; page 4 has no jump
# data (the show stops there), page 5 names a page that does not exist.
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
{ record '3=2' 'EINS'; record '3=3' 'ZWEI'; record '*>4' 'SOUND:CEG DREI'; record '' 'VIER'
  record 'A>99' 'FUENF'; } > "$work/music/music.ZOK"
(cd "$work/music" && "$presenter" --export music.html music.ZOK) 2> "$work/err" ||
    report "the melody show cannot be exported: $(cat "$work/err")"
# The pages a visitor would be stuck on are named, page by page.
grep -q "Warnung: Seite 4: keine Sprungdaten, die Vorführung endet hier" "$work/err" ||
    report "no warning for a page without jump data: $(cat "$work/err")"
grep -q "Warnung: Seite 5: Sprung zur Seite 99, die es nicht gibt" "$work/err" ||
    report "no warning for a jump to a missing page: $(cat "$work/err")"
rm "$work/music/music.ZOK"
# The demo for a kiosk: the address names no page.
"$presenter" --export "$work/show/kiosk.html" --no-links "$build/demo/DEMO.ZOK" 2> "$work/err" ||
    report "the demo cannot be exported with --no-links: $(cat "$work/err")"
# Programs other than chatter cannot run in the page: the export names their pages.
record 'X>0' 'PROGRAMMDATEI:/bin/true' > "$work/prog.ZOK"
(cd "$work" && "$presenter" --export prog.html prog.ZOK) 2> "$work/err" || report "the program show cannot be exported"
grep -q "Warnung: Seite 1: PROGRAMMDATEI:/bin/true kann im Browser nicht gestartet werden" "$work/err" ||
    report "no warning for a program that cannot be started: $(cat "$work/err")"
rm -f "$work/prog.ZOK" "$work/prog.html"

NODE_PATH="$modules" node "$source/tests/web/browser_test.js" "$work" "$build" chromium ||
    report "the browser tests in chromium"
# The exported show in Firefox too, over WebDriver BiDi, where it is installed.
if [ -x /usr/bin/firefox-esr ]; then
    NODE_PATH="$modules" node "$source/tests/web/browser_test.js" "$work" "$build" firefox ||
        report "the browser tests in Firefox"
else
    echo "firefox-esr fehlt: die Vorführung wird nur in chromium geprüft"
fi
finish "web browser tests passed"
