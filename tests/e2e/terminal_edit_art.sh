#!/usr/bin/env bash
# An art file opened with --edit in a terminal (tmux): its pages in the editor at once, the
# art itself never written; F1 saves the project named like it with .ZOK, and the menu's
# "exportieren ..." writes the page as the PNG that the command line makes of the saved
# project.
set -u
. "$(dirname "$0")/terminal_lib.bash"
presenter="$build/presenter"
need_built "$presenter"

cd "$work" || exit 1
{
    printf '\033[0;1;33;44mWinterfest 2026\033[0m\r\n'
    for ((r = 2; r <= 30; r++)); do printf '\033[32mZeile %02d\r\n' $r; done
} >fest.ans
cp fest.ans original.ans

start_in_tmux 100 30 "cd '$work' && env PRESENTER_DISPLAY=terminal '$presenter' --edit fest.ans --page 2"
wait_for "Zeile 26"  # page 2 holds rows 26..30
keys PPage           # the top row
keys F2              # page 1
wait_for "Winterfest 2026"
keys Delete          # the page changes: "W" goes
wait_for "interfest 2026"
keys F1
for _ in $(seq 50); do [ -s fest.ZOK ] && break; sleep 0.1; done
[ "$(stat -c %s fest.ZOK 2>/dev/null)" = $((2 * 4096)) ] || fail "fest.ZOK: $(ls -l fest.ZOK 2>&1)"
cmp -s fest.ans original.ans || fail "the art file was written"

# Projekt, five steps down: "exportieren ..."; the name offered; Esc: only this page.
keys F12
wait_for "exportieren ..."
for _ in 1 2 3 4 5; do keys Down; done
keys Enter
wait_for "Exportieren"
pane | grep -qF "$work/fest.png" || fail "the offered name is not the project's as a PNG"
keys Enter
wait_for "Alle 2 Seiten exportieren"
keys Escape
wait_for "Seite 1 exportiert:"
keys Enter
[ -f fest.png ] || fail "no fest.png"
"$presenter" --export check.png --page 1 fest.ZOK </dev/null || fail "--export of the saved project"
cmp -s fest.png check.png || fail "the menu's PNG differs from the command line's"
ls -- *-00?.png >/dev/null 2>&1 && fail "numbered files although only this page was asked for"
echo "edit art in the terminal: all passed"
