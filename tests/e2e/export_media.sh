#!/usr/bin/env bash
# The exports that play and the PDF, made from the command line as a user makes them and
# read back by other programs: the GIF and the WebP by ImageMagick (frames, delays, pixels
# against the PNG export), the videos by ffprobe and ffmpeg (codecs, frames, length, the
# melody in the sound), the PDF by pdfinfo and pdftotext (pages, sizes, the text row by
# row, a handout), the asciicast by asciinema (cat and play in tmux end with the last page)
# and all of them by chromium and asciinema-player where those are there. Then the faults
# of the command line, and the progress that only a terminal is shown.
# Skips (77) without ImageMagick, ffmpeg, poppler-utils, asciinema, tmux or python3.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
need identify convert compare ffprobe ffmpeg pdfinfo pdftotext asciinema tmux python3
presenter="$build/presenter"
demo="$build/demo/DEMO.ZOK"
need_built "$presenter" "$build/presenter-media.so" "$demo"
session="media-$$"
at_exit 'tmux kill-session -t "$session" 2>/dev/null'
cd "$work" || exit 1

# --- the demo in every format: its end named on stderr ---
for f in gif webp cast mp4 webm; do
    "$presenter" --export "demo.$f" "$demo" 2>err || report "demo.$f: $(cat err)"
    grep -q "^presenter: Export endet nach 54 s: Sprung auf Seite 0, das Ende des Ablaufs$" err ||
        report "demo.$f: no end on stderr: $(cat err)"
    grep -q "^presenter: Seite 11: das Programm .*chatter läuft im Export nicht mit$" err ||
        report "demo.$f: the program page is not named: $(cat err)"
done
"$presenter" --export demo.pdf "$demo" 2>err || report "demo.pdf: $(cat err)"
[ -s err ] && report "the PDF export has something to say: $(cat err)"

# The show as it plays without keys: each page that waits gets its first key after 3 s;
# page 3 blinks (16 frames of 70 Hz a phase); page 8 is the 640x480 picture, so the frames
# are 720x480.
gif_delays="1000 300 3 23 23 23 22 23 23 23 23 23 23 22 23 23 200 200 200 300 1000 300 300 300 1000"
[ "$(identify -format '%T ' demo.gif | sed 's/ $//')" = "$gif_delays" ] ||
    report "GIF delays: $(identify -format '%T ' demo.gif)"
[ "$(identify -format '%W %H\n' demo.gif | sort -u)" = "720 480" ] || report "GIF canvas: $(identify -format '%W %H ' demo.gif)"
[ "$(identify demo.webp | wc -l)" -eq 25 ] || report "WebP frames: $(identify demo.webp | wc -l)"
identify -format '%k\n' demo.gif | awk '$1 > 16 { bad = 1 } END { exit bad }' ||
    report "a GIF frame shows more than 16 colours"

# Frames against the PNG export of their page, on the black canvas: page 1, page 3 in both
# blink phases, the picture, the end page.
for p in 1 3 8 12; do
    "$presenter" --export "p$p.png" --page "$p" "$demo" 2>err || report "PNG of page $p: $(cat err)"
    convert "p$p.png" -background black -gravity center -extent 720x480 "c$p.png"
done
for kind in gif webp; do
    convert "demo.$kind" -coalesce "png24:$kind-%02d.png" || report "ImageMagick cannot take the $kind apart"
    for pair in 00:1 02:3 04:3 20:8 24:12; do
        frame=${pair%:*} p=${pair#*:}
        ae=$(compare -metric AE "$kind-$frame.png" "c$p.png" null: 2>&1)
        [ "$ae" = 0 ] || report "$kind frame $frame differs from the PNG of page $p in $ae pixels"
    done
    ae=$(compare -metric AE "$kind-03.png" c3.png null: 2>&1)
    [ "$ae" != 0 ] || report "$kind frame 3 does not hide the blinking text"
done

# --- the videos ---
probe() {  # FILE ENTRIES: one value a line
    ffprobe -v error -count_frames -show_entries "$2" -of default=nw=1:nk=1 "$1"
}
for v in mp4:h264:aac webm:vp9:opus; do
    IFS=: read -r ext video audio <<<"$v"
    [ "$(probe "demo.$ext" stream=codec_name | tr '\n' ' ')" = "$video $audio " ] ||
        report "demo.$ext codecs: $(probe "demo.$ext" stream=codec_name | tr '\n' ' ')"
    # Twice the size: every page pixel a square of 2x2.
    [ "$(probe "demo.$ext" stream=width,height | head -2 | tr '\n' ' ')" = "1440 960 " ] ||
        report "demo.$ext size: $(probe "demo.$ext" stream=width,height | tr '\n' ' ')"
    [ "$(probe "demo.$ext" stream=nb_read_frames | head -1)" = 25 ] ||
        report "demo.$ext: $(probe "demo.$ext" stream=nb_read_frames | head -1) frames, not the GIF's 25"
    length=$(probe "demo.$ext" format=duration)
    awk -v d="$length" 'BEGIN { exit !(d > 53.95 && d < 54.05) }' || report "demo.$ext lasts $length s, not 54"
    sound=$(ffprobe -v error -select_streams a -show_entries packet=pts_time -of csv=p=0 "demo.$ext" | cut -d, -f1 | grep . | tail -1)
    awk -v d="$sound" 'BEGIN { exit !(d > 53.8 && d < 54.05) }' || report "demo.$ext: the sound ends at $sound s"
    # The melody of page 9 (from 35 s on) is in the sound; before it the show is silent.
    loud=$(ffmpeg -v info -ss 36 -t 2 -i "demo.$ext" -af volumedetect -vn -f null - 2>&1 | sed -n 's/.*mean_volume: \(.*\) dB/\1/p')
    quiet=$(ffmpeg -v info -ss 2 -t 20 -i "demo.$ext" -af volumedetect -vn -f null - 2>&1 | sed -n 's/.*max_volume: \(.*\) dB/\1/p')
    awk -v l="$loud" -v q="$quiet" 'BEGIN { exit !(l > -30 && q < -60) }' ||
        report "demo.$ext: the melody at 36 s is $loud dB, the silence before it $quiet dB"
    # The frames of the video are the GIF's, twice as large (the colours as near as the codec
    # keeps them): the first (page 1) and the picture's.
    for pair in 0:1 20:8; do
        frame=${pair%:*} p=${pair#*:}
        ffmpeg -v error -y -i "demo.$ext" -vf "select=eq(n\\,$frame)" -frames:v 1 "v-$ext.png" ||
            report "demo.$ext: no frame $frame"
        convert "c$p.png" -scale 200% large.png
        psnr=$(compare -metric PSNR "v-$ext.png" large.png null: 2>&1)
        awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p > 30) }' ||
            report "demo.$ext frame $frame: PSNR $psnr dB against page $p"
    done
done

# --- the PDF: one page a page, the picture page as its picture, the text as the rows ---
pdfinfo demo.pdf | grep -q "^Pages: *12$" || report "demo.pdf: $(pdfinfo demo.pdf | grep Pages)"
pdfinfo -f 1 -l 8 demo.pdf | grep -q "^Page *1 size: *720 x 400 pts" || report "page 1 is not 720x400"
pdfinfo -f 1 -l 8 demo.pdf | grep -q "^Page *8 size: *640 x 480 pts" || report "page 8 is not the picture's 640x480"
pdftotext -layout -f 3 -l 3 demo.pdf - | grep -q "Farben und Blinken" || report "page 3's text is not in the PDF"
[ -z "$(pdftotext -f 8 -l 8 demo.pdf - | tr -d '[:space:]')" ] || report "the picture page has text"
# A page of known rows: each row a line with its blanks (the page's left margin taken off by
# pdftotext), umlauts and box lines as Unicode;
# what cannot be seen (characters in their background's colour) is no text.
python3 - rows.ZOK <<'EOF'
import sys
rows = {3: ("Erste Zeile", 0x1F), 5: ("  Größe ä ö ü ß   mit   Lücken", 0x1E),
        7: ("╔══════╗ ░▒▓█ ☺", 0x1B), 9: ("unsichtbar", 0x11)}
page = bytearray(b"ZOK\r" + bytes([3]) + b"!>0".ljust(90, b"\0") + bytes([0x17]))
cells = bytearray(b" \x17" * 2000)
for row, (text, attr) in rows.items():
    # Python's code page 437 has no glyphs for the codes below 32: the smiley is code 1.
    for i, ch in enumerate(text.replace("☺", "\x01").encode("cp437")):
        cells[((row - 1) * 80 + 4 + i) * 2:((row - 1) * 80 + 5 + i) * 2] = bytes([ch, attr])
open(sys.argv[1], "wb").write(page + cells)
EOF
"$presenter" --export rows.pdf rows.ZOK 2>err || report "rows.pdf: $(cat err)"
pdftotext -layout rows.pdf rows.txt
for line in "Erste Zeile" "  Größe ä ö ü ß   mit   Lücken" "╔══════╗ ░▒▓█ ☺"; do
    grep -qxF "$line" rows.txt || report "the row '$line' is not a line of the PDF: $(cat rows.txt)"
done
grep -q unsichtbar rows.txt && report "text in its background's colour is in the PDF"
pdftotext rows.pdf - | grep -q "Lücken" || report "plain pdftotext does not find the text"
# Handouts: four pages a sheet of A4 across, six upright, each with its number.
"$presenter" --export handout.pdf --pages-per-sheet 4 "$demo" 2>err || report "handout: $(cat err)"
pdfinfo handout.pdf | grep -q "^Pages: *3$" || report "handout: $(pdfinfo handout.pdf | grep Pages)"
pdfinfo handout.pdf | grep -q "^Page size: *841.89 x 595.276 pts (A4)" || report "handout: $(pdfinfo handout.pdf | grep size)"
"$presenter" --export six.pdf --pages-per-sheet 6 "$demo" 2>err || report "six to a sheet: $(cat err)"
pdfinfo six.pdf | grep -q "^Page size: *595.276 x 841.89 pts (A4)" || report "six to a sheet are not upright: $(pdfinfo six.pdf | grep size)"
pdfinfo six.pdf | grep -q "^Pages: *2$" || report "six to a sheet: $(pdfinfo six.pdf | grep Pages)"
sheet2=$(pdftotext -f 2 -l 2 handout.pdf -)
for n in 5 6 7 8; do grep -q "Seite $n" <<<"$sheet2" || report "sheet 2 has no number $n"; done
"$presenter" --export one.pdf --page 3 "$demo" 2>err && pdfinfo one.pdf | grep -q "^Pages: *1$" ||
    report "--page 3 is not one page: $(cat err)"

# --- the recording in asciinema: cat and play end with the last page on the screen ---
for how in "cat demo.cast" "play -i 0.05 demo.cast"; do
    tmux kill-session -t "$session" 2>/dev/null
    tmux new-session -d -s "$session" -x 80 -y 25 "asciinema $how; echo FERTIG; sleep 60"
    for _ in $(seq 150); do
        tmux capture-pane -p -t "$session" | grep -q FERTIG && break
        sleep 0.1
    done
    tmux capture-pane -p -t "$session" >screen.txt
    grep -q "Ende der Vorführung" screen.txt || report "asciinema $how does not end with the last page: $(cat screen.txt)"
done

# --- the browser: its decoders, its video element and asciinema-player ---
modules="$build/node/node_modules"
if [ -x /usr/bin/chromium ] && command -v node >/dev/null && [ -f "$modules/puppeteer-core/package.json" ] &&
    [ -f "$modules/asciinema-player/package.json" ]; then
    python3 - "$gif_delays" >expected.json <<'EOF'
import json, sys
gif = [int(d) * 10 for d in sys.argv[1].split()]
# The WebP keeps milliseconds: the blink's phases as they are.
ms = [10000, 3000, 29, 229, 228, 229, 228, 229, 228, 229, 229, 228, 229, 228, 229, 228,
      2000, 2000, 2000, 3000, 10000, 3000, 3000, 3000, 10000]
print(json.dumps({"frames": 25, "gifDurationsMs": gif, "durationsMs": ms, "width": 720,
                  "height": 480, "seconds": 54, "lastText": "Ende der Vorführung"}))
EOF
    NODE_PATH="$modules" node "$source/tests/e2e/media_browser.js" "$work" "$modules/asciinema-player" expected.json ||
        report "the browser checks"
else
    echo "chromium, node, puppeteer-core or asciinema-player missing: the browser checks are left out"
fi

# --- faults: one line on stderr, exit 2 for the command line, 1 for the export; no file ---
mkdir faults && cd faults || exit 1
echo "kein Ordner" >text.txt
for args in "2|--export x.gif --keys '1 ?' $demo|--keys: unbekannte Taste ?" \
            "2|--export x.gif --max-seconds 0 $demo|--max-seconds 0: keine Zahl von Sekunden" \
            "2|--export x.png --keys 1 $demo|--keys gilt nur für einen Ablauf" \
            "1|--export x.gif --page 13 $demo|Seite 13 gibt es nicht" \
            "1|--export text.txt/x.gif $demo|Kann nicht geschrieben werden" \
            "1|--export text.txt/x.pdf $demo|Kann nicht geschrieben werden"; do
    IFS='|' read -r code command message <<<"$args"
    eval "\"$presenter\" $command" 2>err
    got=$?
    [ "$got" -eq "$code" ] || report "presenter $command gave $got, not $code"
    grep -q "^presenter: .*$message" err || report "presenter $command: '$(cat err)'"
    [ "$(ls -A)" = "$(printf 'err\ntext.txt')" ] || report "presenter $command left $(ls -A | tr '\n' ' ')"
done
cd "$work" || exit 1

# --- progress: on a terminal once the export takes a while, never into a file ---
# Five minutes of a blinking page whose Enter leads to itself: a different place of the key
# path each time, so no loop; the video takes some seconds.
python3 "$source/tests/e2e/blinking_show.py" long.ZOK
keys=$(printf '! %.0s' $(seq 100))
tmux kill-session -t "$session" 2>/dev/null
tmux new-session -d -s "$session" -x 100 -y 10
tmux pipe-pane -t "$session" -o "cat >$work/pane.log"
tmux send-keys -t "$session" "'$presenter' --export '$work/long.mp4' --keys '$keys' '$work/long.ZOK'; echo FERTIG" Enter
for _ in $(seq 600); do
    grep -q FERTIG pane.log 2>/dev/null && grep -q "Export endet" pane.log && break
    sleep 0.1
done
grep -q "Export: [0-9]* s von 300 s des Ablaufs, Seite 1" pane.log || report "no progress on the terminal: $(tr '\r' '\n' <pane.log | tail -5)"
"$presenter" --export long2.mp4 --keys "$keys" long.ZOK 2>err || report "long.mp4: $(cat err)"
grep -q "Export:" err && report "progress went into a file: $(cat err)"
grep -q "Export endet nach 300 s: die Grenze von --max-seconds (300 s) ist erreicht" err ||
    report "the long show's end: $(cat err)"

finish "every export plays where it is read"
