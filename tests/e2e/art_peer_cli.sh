#!/usr/bin/env bash
# ANSI art through the command line and back out, drawn by a peer renderer: a file made
# here is imported into a project and exported as ANSI art and as XBin; ansilove draws each
# export as it draws the art it came from. Arguments: BUILD_DIR SOURCE_DIR. Exit 77 without
# ansilove or ImageMagick.
set -u
build=${1:?build dir}
for tool in ansilove compare; do command -v $tool >/dev/null || exit 77; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
failures=0
"$build/presenter" --import art.ans show.ZOK || { echo "FAIL: --import gave $?"; exit 1; }
for ext in ans xb; do
    "$build/presenter" --export "page.$ext" --page 1 show.ZOK || { echo "FAIL: --export .$ext"; failures=1; continue; }
    # ansilove draws XBin 8 pixels wide and bit 7 as a bright background, whatever it is told.
    how="-b 9"
    [ $ext = xb ] && how="-b 8 -i"
    ansilove -q $how -o art-$ext.png art.ans >/dev/null && ansilove -q $how -o page-$ext.png "page.$ext" >/dev/null ||
        { echo "FAIL: ansilove"; failures=1; continue; }
    differ=$(compare -metric AE art-$ext.png page-$ext.png null: 2>&1)
    [ "$differ" = 0 ] || { echo "FAIL: .$ext drawn differs from the art in $differ pixels"; failures=1; }
done
exit $failures
