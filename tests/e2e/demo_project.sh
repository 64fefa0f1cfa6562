#!/usr/bin/env bash
# The demo show that the build makes: a valid project (4096-byte records, each starting with
# "ZOK" and a carriage return, one per page source, each with jump data), a valid 640x480
# 4-bit BMP, page commands that name files that are there; and make_demo refuses sources
# that would break the show.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
project="$build/demo/DEMO.ZOK"
picture="$build/demo/DEMO.BMP"
make_demo="$build/modules/tools/make_demo"

# Unsigned little-endian number of LEN bytes at OFFSET.
number() {
    local file=$1 offset=$2 len=$3 value=0 shift=0 b
    for b in $(od -An -v -tu1 -j "$offset" -N "$len" "$file"); do
        value=$((value + (b << shift)))
        shift=$((shift + 8))
    done
    echo "$value"
}
source "$(dirname "$0")/zok_lib.bash"

need_built "$project" "$picture" "$make_demo"

# --- the project file ---
size=$(stat -c %s "$project")
sources=$(ls "$source"/demo/pages/*.page | wc -l)
[ $((size % 4096)) -eq 0 ] || report "project size $size is not a multiple of 4096"
pages=$((size / 4096))
[ "$pages" -eq "$sources" ] || report "$pages records for $sources page sources"
for ((p = 1; p <= pages; p++)); do
    base=$(((p - 1) * 4096))
    mark=$(od -An -tx1 -j "$base" -N 4 "$project" | tr -d ' ')
    [ "$mark" = "5a4f4b0d" ] || report "page $p starts with $mark, not ZOK and CR"
    jump=$(number "$project" $((base + 4)) 1)
    { [ "$jump" -ge 1 ] && [ "$jump" -le 50 ]; } || report "page $p has $jump characters of jump data"
done
# The first line of the file, read as text, is "ZOK": that is how a project is recognised.
[ "$(head -c 3 "$project")" = "ZOK" ] || report "the file does not begin with ZOK"

# --- the picture ---
[ "$(head -c 2 "$picture")" = "BM" ] || report "the picture has no BM signature"
[ "$(number "$picture" 18 4)" -eq 640 ] || report "picture width is not 640"
[ "$(number "$picture" 22 4)" -eq 480 ] || report "picture height is not 480"
[ "$(number "$picture" 28 2)" -eq 4 ] || report "picture is not 4 bits per pixel"
[ "$(number "$picture" 30 4)" -eq 0 ] || report "picture is compressed"
offset=$(number "$picture" 10 4)
[ "$(stat -c %s "$picture")" -eq $((offset + 320 * 480)) ] || report "picture size does not match its rows"

# --- the page commands name what the build made ---
# Relative to the show's folder, so that the folder can be moved and sent.
grep -q "^GRAFIKDATEI:DEMO.BMP " <<<"$(row1 "$project" 8 80)" ||
    report "page 8 does not show DEMO.BMP beside it: $(row1 "$project" 8 80)"
grep -q "^PROGRAMMDATEI:\.\./chatter " <<<"$(row1 "$project" 11 80)" ||
    report "page 11 does not start ../chatter: $(row1 "$project" 11 80)"
grep -q "^SOUND:C-D-E" <<<"$(row1 "$project" 9 80)" || report "page 9 has no melody"
[ -x "$build/chatter" ] || report "$build/chatter is not a program"

# --- make_demo refuses what would break the show ---
# Each case: a sed expression applied to one page source, extra paths, and the message.
refuse() {
    local what=$1 page=$2 expr=$3 pic=$4 message=$5
    rm -rf "$work/pages" && cp -r "$source/demo/pages" "$work/pages"
    [ -n "$expr" ] && sed -i "$expr" "$work/pages/$page"
    if "$make_demo" "$work/pages" "$work/D.ZOK" "$work/D.BMP" "$pic" /bin/true 2>"$work/err"; then
        report "make_demo accepted $what"
    elif ! grep -qF -- "$message" "$work/err"; then
        report "make_demo refused $what without saying \"$message\": $(cat "$work/err")"
    fi
    [ -e "$work/D.ZOK" ] && report "make_demo left a project behind after refusing $what"
    rm -f "$work/D.ZOK" "$work/D.BMP"
}
refuse "a picture path with a blank" 08-bild.page "" "/tmp/my pictures/D.BMP" "does not read back"
refuse "a jump to a missing page" 03-farben.page 's/^jump: .*/jump: !>99/' /x.bmp "is not a page"
refuse "a blank inside an entry" 03-farben.page 's/^jump: .*/jump: A> 5/' /x.bmp "without blanks"
refuse "jump data the editor refuses" 03-farben.page 's/^jump: .*/jump: A=5/' /x.bmp "refused at position 2"
refuse "a page without jump data" 03-farben.page 's/^jump: .*/jump:/' /x.bmp "no jump data"
refuse "a character outside code page 437" 03-farben.page 's/Vordergrundfarben:/Vordergrundfarben €/' /x.bmp "CP437"
refuse "a page command by accident" 03-farben.page 's/^  LOMRA/SOUND:C/' /x.bmp "by accident"
refuse "a page of 24 rows" 03-farben.page '/^text:/{n;d}' /x.bmp "25 text rows"

# The untouched sources give the same project as the build's, apart from the two paths.
cp -r "$source/demo/pages" "$work/same"
"$make_demo" "$work/same" "$work/S.ZOK" "$work/S.BMP" DEMO.BMP ../chatter ||
    report "make_demo refused the demo's own sources"
cmp -s "$work/S.ZOK" "$project" || report "make_demo does not give the build's project again"
cmp -s "$work/S.BMP" "$picture" || report "make_demo does not draw the same picture again"

finish "demo project: $pages pages, picture ${offset}+153600 bytes: all good"
