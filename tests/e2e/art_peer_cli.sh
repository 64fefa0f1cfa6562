#!/usr/bin/env bash
# ANSI art through the command line and back out, drawn by a peer renderer: a file made
# here is imported into a project and exported as ANSI art and as XBin; ansilove draws each
# export as it draws the art it came from. Arguments: BUILD_DIR SOURCE_DIR. Exit 77 without
# ansilove or ImageMagick.
set -u
. "$(dirname "$0")/e2e_lib.bash"
need ansilove compare
cd "$work" || exit 1
e=$'\e['
{
    printf '%s' "${e}0m${e}2J"
    for fg in 0 1 2 3 4 5 6 7; do
        for bg in 0 1 2 3 4 5 6 7; do
            printf '%s' "${e}0;3${fg};4${bg}m#${e}1m@${e}5m"$'\xb2'"${e}0m"
        done
        printf '\r\n'
    done
    printf '%s' "${e}25;1H${e}1;33;44m"
    printf '\xcd%.0s' $(seq 79)
    printf '%s' "${e}0m"
} >art.ans
"$build/presenter" --import art.ans show.ZOK || fail "--import gave $?"
for ext in ans xb; do
    "$build/presenter" --export "page.$ext" --page 1 show.ZOK || { report "--export .$ext"; continue; }
    # ansilove draws XBin 8 pixels wide and bit 7 as a bright background, whatever it is told.
    how="-b 9"
    [ $ext = xb ] && how="-b 8 -i"
    ansilove -q $how -o art-$ext.png art.ans >/dev/null && ansilove -q $how -o page-$ext.png "page.$ext" >/dev/null ||
        { report "ansilove"; continue; }
    differ=$(compare -metric AE art-$ext.png page-$ext.png null: 2>&1)
    [ "$differ" = 0 ] || report ".$ext drawn differs from the art in $differ pixels"
done
finish "the art and its exports are drawn alike"
