#!/usr/bin/env bash
# The command line of the built programs, run as a script in CI runs them: no terminal and
# no display. Help and version, a refused command line (exit 2, one line, nothing started),
# export and import (exit 0 and the files; exit 1, the reason on stderr and no file left
# behind), and a start that cannot happen.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
presenter="$build/presenter"
chatter="$build/chatter"
demo="$build/demo/DEMO.ZOK"
cd "$work" || exit 1
# No display and no terminal: what a CI job or a cron job gives.
unset DISPLAY WAYLAND_DISPLAY PRESENTER_DISPLAY
exec </dev/null

# run EXPECTED_CODE ARGS...: runs presenter, keeps stdout and stderr in out and err.
run() {
    local expected=$1
    shift
    "$presenter" "$@" >out 2>err
    local code=$?
    [ "$code" -eq "$expected" ] || report "presenter $* gave $code, not $expected: $(cat err)"
}
# only FILES...: the folder holds exactly these names (besides out and err).
only() {
    local have want
    have=$(ls -A | grep -v -x -e out -e err | sort | tr '\n' ' ')
    want=$( (($#)) && printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$have" = "$want" ] || report "files '$have', wanted '$want'"
}

# refused "CODE|OUT ARGS|PROJECT|MESSAGE": the export gives CODE and the one line MESSAGE on
# stderr, and the folder holds the fixtures only.
refused() {
    IFS='|' read -r code out_args project message <<<"$1"
    run "$code" --export $out_args "$project"
    [[ "$(cat err)" == "presenter: $message"* ]] || report "--export $out_args $project: '$(cat err)'"
    [ "$(wc -l <err)" -eq 1 ] || report "--export $out_args $project: not one line: $(cat err)"
    only "${fixtures[@]}"
}

version=$(sed -n 's/^project(presenter_kit VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || report "no VERSION in CMakeLists.txt"

# --- help and version of both programs ---
for program in "$presenter" "$chatter"; do
    name=$(basename "$program")
    for option in --help -h; do
        "$program" $option >out 2>err || report "$name $option gave $?"
        grep -q -- "--version" out || report "$name $option: no usage on stdout"
        [ -s err ] && report "$name $option wrote to stderr"
    done
    "$program" --version >out 2>err || report "$name --version gave $?"
    [ "$(cat out)" = "$name $version" ] || report "$name --version: '$(cat out)'"
    "$program" --hepl >out 2>err
    [ $? -eq 2 ] || report "$name --hepl did not give 2"
    [ "$(wc -l <err)" -eq 1 ] && grep -q -- "--hepl.*--help" err || report "$name --hepl: '$(cat err)'"
    [ -s out ] && report "$name --hepl wrote to stdout"
done
for option in --edit --export "--page 0 x.ZOK" "a.ZOK b.ZOK"; do
    run 2 $option
    [ "$(wc -l <err)" -eq 1 ] || report "presenter $option: not one line: $(cat err)"
done
only

# --- export ---
pages=$(($(stat -c %s "$demo") / 4096))
run 0 --export show.png "$demo"
expected=()
for ((p = 1; p <= pages; p++)); do expected+=("$(printf 'show-%03d.png' $p)"); done
only "${expected[@]}"
file show-001.png | grep -q "PNG image data, 720 x 400" || report "page 1: $(file show-001.png)"
rm -f show-*.png
run 0 --export "eine Seite.PNG" --page 2 "$demo"
only "eine Seite.PNG"
rm -f "eine Seite.PNG"

# Failures: the reason in German on stderr, exit 1 (2 for a format the command line does
# not know), and no file at all.
mkdir nowrite ordner.ZOK && chmod 555 nowrite
echo "kein Projekt" >text.txt
head -c 6144 "$demo" >halb.ZOK
truncate -s 65M gross.ans
printf '\033[1;31mEine Seite\r\n' >eine.ans
fixtures=(nowrite ordner.ZOK text.txt halb.ZOK gross.ans eine.ans)
player=0
[ -f "$build/web/presenter.html" ] && player=1
for args in "2|x.tif|$demo|--export x.tif: unbekanntes Format .tif, bekannt sind .ans .bin .xb .png .gif .webp .cast .mp4 .webm .pdf .html" \
            "2|x|$demo|--export x: der Name braucht eine Endung" \
            "1|x.png|fehlt.ZOK|Projekt: fehlt.ZOK nicht gefunden." \
            "1|x.png|ordner.ZOK|Projekt: ordner.ZOK ist ein Ordner." \
            "1|x.html|ordner.ZOK|Projekt: ordner.ZOK ist ein Ordner." \
            "1|x.png|gross.ans|Datei: gross.ans ist mit über 64 MB zu groß für eine Textgrafik." \
            "1|x.png|text.txt|Datei: text.txt ist kein Projekt." \
            "1|x.html|halb.ZOK|Datei: halb.ZOK ist unvollständig: Seite 2 bricht nach 2048 von 4096 Bytes ab." \
            "1|text.txt/x.png|$demo|Kann nicht geschrieben werden (Ordner nicht gefunden): text.txt/x-001.png" \
            "1|x.png --page 99|$demo|Seite 99 gibt es nicht: das Projekt hat 12 Seiten." \
            "1|x.png --page 2|eine.ans|Seite 2 gibt es nicht: das Projekt hat 1 Seite."; do
    refused "$args"
done
if [ "$(id -u)" -ne 0 ]; then
    run 1 --export nowrite/x.png "$demo"
    grep -q "kein Zugriff" err || report "read-only folder: '$(cat err)'"
    [ -z "$(ls -A nowrite)" ] || report "files left in the read-only folder"
    cp "$demo" geheim.ZOK && chmod 000 geheim.ZOK
    run 1 --export x.png geheim.ZOK
    grep -qxF "presenter: Projekt: geheim.ZOK kann nicht gelesen werden (kein Zugriff)." err ||
        report "an unreadable project: '$(cat err)'"
    rm -f geheim.ZOK
fi
# With the player (not beside the sanitizer build): an art file goes into the browser's
# show as it goes into the editor, and a failed write says why.
if [ $player = 1 ]; then
    run 1 --export nicht/da/x.html "$demo"
    grep -qxF "presenter: Kann nicht geschrieben werden (Ordner nicht gefunden): nicht/da/x.html" err ||
        report "--export nicht/da/x.html: '$(cat err)'"
    run 0 --export eine.html eine.ans
    grep -q "window.PresenterShow" eine.html || report "eine.html holds no show"
    # Every export carries the notices of what the player holds.
    for notice in "The presenter developers, under the MIT licence" "SIL OPEN FONT LICENSE" \
        "The Emscripten Authors" "Rich Felker" "Apache License v2.0 with LLVM Exceptions"; do
        grep -qF "$notice" eine.html || report "eine.html lacks the notice: $notice"
    done
    rm -f eine.html
fi
# The cells that ANSI art cannot hold: how many became blanks, and where they stay.
run 0 --export alle.ans "$demo"
grep -qE "^presenter: [0-9]+ Zeichen ○ ◙ ♪ → ← sind in .ans Leerzeichen; .xb und .bin behalten sie.$" err ||
    report "the demo as .ans: '$(cat err)'"
rm -f alle-*.ans
rm -rf "${fixtures[@]}"

# --- export: never over the file it reads, by any name; any other file as it is told ---
printf '\033[1;31mEine Seite\r\n' >kunst-001.ans
cp kunst-001.ans original
ln -s kunst-001.ans verweis.ans
ln -s kunst-001.ans blatt.pdf
ln -s kunst-001.ans show.html
ln kunst-001.ans hart.ans
mkdir ordner.png
mkfifo rohr.png
fixtures=(kunst-001.ans original verweis.ans blatt.pdf show.html hart.ans ordner.png rohr.png)
same="ZIEL ist das Projekt selbst"
numbered="ohne --page schreibt ZIEL eine Datei je Seite, und die von Seite 1 (kunst-001.ans) ist das Projekt selbst"
for args in "2|kunst-001.ans --page 1|kunst-001.ans|--export: $same: kunst-001.ans" \
            "2|./ordner.png/../kunst-001.ans --page 1|kunst-001.ans|--export: $same" \
            "2|verweis.ans --page 1|kunst-001.ans|--export: $same: verweis.ans" \
            "2|hart.ans --page 1|kunst-001.ans|--export: $same: hart.ans" \
            "2|blatt.pdf --pages-per-sheet 4|kunst-001.ans|--export: $same: blatt.pdf" \
            "2|show.html|verweis.ans|--export: $same: show.html" \
            "2|kunst.ans|kunst-001.ans|--export: $numbered" \
            "2|kunst.ans|verweis.ans|--export: $numbered" \
            "1|rohr.png --page 1|kunst-001.ans|Kann nicht geschrieben werden (ist eine benannte Pipe): rohr.png" \
            "1|ordner.png --page 1|kunst-001.ans|Kann nicht geschrieben werden (ist ein Ordner): ordner.png"; do
    refused "$args"
    cmp -s kunst-001.ans original || report "--export $out_args $project changed its input"
done
[ -p rohr.png ] || report "the FIFO rohr.png is gone"
# Other files that are there already are written over, one or numbered.
echo alt >fremd.png
echo alt >fremd-001.png
run 0 --export fremd.png --page 1 kunst-001.ans
run 0 --export fremd.png kunst-001.ans
for f in fremd.png fremd-001.png; do
    file "$f" | grep -q "PNG image data" || report "$f was not written over: $(file "$f")"
done
rm -rf "${fixtures[@]}" fremd.png fremd-001.png

# --- export: a numbered set is written whole or not at all ---
# A read-only file among the targets, a name too long for the system, a disk that fills up
# halfway: exit 1 with the reason, every earlier file as it was and nothing beside them.
# set_fails FOLDER REASON: the demo's 12 pages to FOLDER/satz-NNN.bin over three older files.
set_fails() {
    local folder=$1 reason=$2 n
    for n in 001 005 012; do echo "alt $n" >"$folder/satz-$n.bin"; done
    [ "$folder" = fest ] && chmod 444 fest/satz-005.bin
    run 1 --export "$folder/satz.bin" "$demo"
    grep -q "^presenter: Kann nicht geschrieben werden ($reason)" err || report "$folder: '$(cat err)'"
    [ "$(wc -l <err)" -eq 1 ] || report "$folder: not one line: $(cat err)"
    for n in 001 005 012; do
        [ "$(cat "$folder/satz-$n.bin")" = "alt $n" ] || report "$folder/satz-$n.bin was changed"
    done
    [ "$(ls -A "$folder" | tr '\n' ' ')" = "satz-001.bin satz-005.bin satz-012.bin " ] ||
        report "$folder holds $(ls -A "$folder")"
}
mkdir fest voll
set_fails fest "schreibgeschützt"
if mount -t tmpfs -o size=40k tmpfs voll 2>/dev/null; then
    set_fails voll "Datenträger voll"
    umount voll
else
    echo "no tmpfs can be mounted here: the full disk is left out"
fi
rm -rf fest voll
long=$(printf 'n%.0s' {1..248})
run 1 --export "$long.bin" "$demo"
grep -q "^presenter: Kann nicht geschrieben werden (Name zu lang)" err || report "a long name: '$(cat err)'"
only

# --- art in: 60 rows of ANSI art are three pages ---
{
    printf '\033[0;1;33;44m'
    for ((r = 1; r <= 60; r++)); do printf 'Zeile %02d \033[31;42m\xdb\xb2\xb1\xb0\033[33;44m\r\n' $r; done
    printf '\033[0m\x1a'
} >art.ans
run 0 --import art.ans art.ZOK
[ "$(stat -c %s art.ZOK)" -eq $((3 * 4096)) ] || report "art.ZOK has $(stat -c %s art.ZOK) bytes"
run 0 --export art.png art.ans
run 0 --export page2.png --page 2 art.ZOK
cmp -s art-002.png page2.png || report "page 2 of the art differs from page 2 of its project"
run 0 --export page2.xb --page 2 art.ans
head -c 5 page2.xb | grep -q "XBIN" || report "page2.xb is no XBin file"
rm -f art.ZOK art-00?.png page2.*

# --- import: never over its own art, nor to a name without .ZOK (twice, as a user would) ---
cp art.ans kunst.ans
for _ in 1 2; do
    run 2 --import kunst.ans kunst.ans
    grep -q "ZIEL muss auf .ZOK enden" err || report "--import kunst.ans kunst.ans: '$(cat err)'"
done
cmp -s art.ans kunst.ans || report "--import over its own art changed the art"
ls kunst.* | grep -qv '^kunst.ans$' && report "--import over its own art wrote $(ls kunst.*)"
rm -f kunst.ans

# --- import: a project file comes in as it is ---
run 0 --import "$demo" copy.ZOK
cmp -s "$demo" copy.ZOK || report "--import of a project changed it"
run 1 --import fehlt.ans copy2.ZOK
grep -q "nicht gefunden" err || report "--import of a missing file: '$(cat err)'"
[ -e copy2.ZOK ] && report "--import failure left copy2.ZOK"

# --- a start that cannot happen: no display, no terminal ---
run 1 "$demo"
grep -q "^presenter: Keine Anzeige: weder ein Fenster noch ein Terminal" err ||
    report "a start without display and terminal gave no reason: '$(cat err)'"
# The window asked for by name, on a display that is not there: its own reason.
PRESENTER_DISPLAY=window run 1 "$demo"
grep -q "^presenter: Kein Fenster: weder DISPLAY noch WAYLAND_DISPLAY" err || report "no display: '$(cat err)'"
DISPLAY=:987 PRESENTER_DISPLAY=window run 1 "$demo"
grep -q "^presenter: Kein Fenster: ." err || report "a display that cannot be opened: '$(cat err)'"

finish "command line: all passed"
