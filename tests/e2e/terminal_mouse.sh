#!/usr/bin/env bash
# The mouse and pastes in a terminal (tmux, which passes SGR mouse reports and bracketed
# pastes on): a box drawn with the line brush by a drag, undone and redone, a rectangle
# selected by a drag and copied to a new page, text pasted from tmux's buffer; at the end
# the terminal's mouse and paste modes are off again.
set -u
. "$(dirname "$0")/terminal_lib.bash"
presenter="$build/presenter"
need_built "$presenter"
mkdir "$work/empty"
# mouse BUTTON COL ROW M|m: a report for a cell of the page, centred in the 100x30 pane.
mouse() {
    tmux -L "$socket" send-keys -t e2e -l $'\e[<'"$1;$(($2 + 10));$(($3 + 2))$4"
    sleep 0.1
}
flags() { tmux -L "$socket" display -p -t e2e '#{mouse_button_flag}#{mouse_sgr_flag}#{alternate_on}'; }
row() { pane | sed -n "$(($1 + 2))p" | cut -c11-90 | sed 's/ *$//'; }

start_in_tmux 100 30 "cd '$work/empty' && env PRESENTER_DISPLAY=terminal '$presenter'"
wait_for "Weiter mit [<─┘]"
keys Enter
wait_gone "Weiter mit [<─┘]"
[ "$(flags)" = 111 ] || fail "mouse and paste modes are not on: $(flags)"

# A right click opens the bar, a click on "Pinsel", one on "Linienpinsel ────".
mouse 2 40 12 M
mouse 2 40 12 m
wait_for "Projekt  Seite  Zeichen  Pinsel"
mouse 0 28 1 M
wait_for "Linienpinsel"
mouse 0 30 3 M
wait_gone "Projekt  Seite  Zeichen  Pinsel"
mouse 0 10 5 M
for c in 11 12 13 14; do mouse 32 $c 5 M; done
for r in 6 7; do mouse 32 14 $r M; done
for c in 13 12 11 10; do mouse 32 $c 7 M; done
for r in 6 5; do mouse 32 10 $r M; done
mouse 0 10 5 m
keys Escape
# The start cell keeps its first piece, as with the arrow keys.
box="$(row 5)|$(row 6)|$(row 7)"
[ "$box" = "         ────┐|         │   │|         └───┘" ] || fail "the box is '$box'"
keys C-z
[ -z "$(row 5)$(row 6)$(row 7)" ] || fail "undo left '$(row 5)|$(row 6)|$(row 7)'"
keys C-y
[ "$(row 5)|$(row 6)|$(row 7)" = "$box" ] || fail "redo gave '$(row 5)|$(row 6)|$(row 7)'"

# A drag selects the box's right half; Ctrl+C, a new page, a click, Ctrl+V.
mouse 0 12 5 M
mouse 32 14 7 M
mouse 0 14 7 m
keys C-c
keys F3
wait_for "Soll ein weiteres Bild angefügt werden?"
keys Enter
wait_for "002"
mouse 0 30 10 M
mouse 0 30 10 m
keys C-v
copy="$(row 10)|$(row 11)|$(row 12)"
[ "$copy" = "                             ──┐|                               │|                             ──┘" ] ||
    fail "the copy is '$copy'"

# A paste from tmux's buffer, bracketed: two lines from the cursor, typed over the page.
mouse 0 5 20 M
mouse 0 5 20 m
tmux -L "$socket" set-buffer $'Grüße\naus €'
tmux -L "$socket" paste-buffer -p -t e2e
sleep 0.3
[ "$(row 20)|$(row 21)" = "    Grüße|    aus ?" ] || fail "the paste gave '$(row 20)|$(row 21)'"

# Programmende from the menu, both questions with Enter: the modes are off again.
mouse 2 40 12 M
wait_for "Projekt  Seite  Zeichen  Pinsel"
mouse 0 4 1 M  # the menu opens where it was left: Pinsel; Projekt first
wait_for "Programmende"
read -r prow pcol < <(position_of "Programmende")
mouse 0 $((pcol - 10)) $((prow - 2)) M
wait_for "Das veränderte Projekt ist noch nicht gespeichert!"
keys Enter
wait_for "Wollen Sie das Programm wirklich beenden?"
keys Enter
[ "$(wait_exit)" = 0 ] || fail "the exit code"
[ "$(flags)" = 000 ] || fail "the terminal's modes after the end: $(flags)"
echo "mouse in the terminal: ok"
