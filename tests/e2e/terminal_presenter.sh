#!/usr/bin/env bash
# presenter in a terminal without kitty's keyboard protocol (tmux): F12 opens the menu, the
# character brush lifts with Shift+arrow and erases with Ctrl+arrow, also in one read; in the
# demo show the picture page shows as coloured block symbols, the next page comes back as
# clean text, and the page that starts chatter gives it the terminal until ENDE, then the
# show goes on with decoded keys.
set -u
. "$(dirname "$0")/terminal_lib.bash"
presenter="$build/presenter"
demo="$build/demo/DEMO.ZOK"
need_built "$presenter" "$demo" "$build/chatter"
mkdir "$work/empty"

# --- the editor: menu and brush ---
start_in_tmux 100 30 "cd '$work/empty' && env PRESENTER_DISPLAY=terminal '$presenter'"
wait_for "Weiter mit [<─┘]"
keys Enter
wait_gone "Weiter mit [<─┘]"
keys F12
wait_for "Projekt  Seite  Zeichen  Pinsel"
keys Escape
wait_gone "Projekt  Seite  Zeichen  Pinsel"
# Two rows down, the brush with ☻ (code 2); Right paints, Shift+Right lifts, and letting
# Shift go paints the cell the brush stands on.
keys Down
keys Down
keys F6
wait_for "Pinselzeichen"
keys Right
keys Right
keys Enter
wait_gone "Pinselzeichen"
for k in Right S-Right S-Right Right Right; do keys "$k"; done
# Keys in one read (as over SSH or from a script) paint as they do one by one: back to the
# left in the next row, then Ctrl+arrow (erasing) in the row below.
keys -l $'\e[B\e[D\e[1;2D\e[1;2D\e[D\e[D'
keys -l $'\e[B\e[C\e[1;5C\e[1;5C\e[C\e[C'
keys Escape
row=$(pane | sed -n 5p)
[ "$row" = "          ☻☻ ☻☻☻" ] || fail "the brush painted '$row'"
rows=$(pane | sed -n 6,7p | tr '\n' '|')
[ "$rows" = "          ☻☻☻ ☻☻|          ☻  ☻☻☻|" ] || fail "from one read the brush painted '$rows'"
tmux -L "$socket" kill-server

# --- the show: picture, text again, chatter ---
socket="$socket-show"
start_in_tmux 100 30 "cd '$work/empty' && env PRESENTER_DISPLAY=terminal '$presenter' '$demo'"
wait_for "Die Vorführung zeigt, was presenter kann"
keys Space
wait_for "Was möchten Sie sehen?"
keys 3
wait_for "Alle 256 Zeichen"
keys Right
wait_gone "Alle 256 Zeichen"
sleep 1
# The picture: many colours and block symbols over the page's rows, nothing outside it.
colours=$(pane -e | sed -n 4,27p | grep -oE '48;(5;[0-9]+|2;[0-9]+;[0-9]+;[0-9]+)' | sort -u | wc -l)
[ "$colours" -ge 4 ] || fail "the picture shows $colours background colours"
pane | sed -n 4,27p | grep -q '[▀▄▌▐▁▂▃▅▆▇█▏▎▍▋▊▕▔]' || fail "no block symbols in the picture"
[ -z "$(pane | sed -n 1,2p | tr -d ' ')" ] || fail "the picture spills over the page"
keys x
wait_for "Eine Melodie im Hintergrund"
# Clean text: no symbol of the picture is left anywhere.
pane | grep -q '[▁▂▃▅▆▇▏▎▍▋▊▕▔]' && fail "the picture is still partly on the screen"
keys Right
wait_for "Ein Gespräch mit chatter"
keys Enter
wait_gone "Ein Gespräch mit chatter"
wait_gone "Vorführung · Seite"
keys "Ich bin heute froh" Enter
wait_for "Ich heute froh bin?"
keys ENDE Enter
wait_for "Das Gespräch ist beendet"
# The page again (its header may lie under a long path of chatter in the command row).
wait_for "gewartet, bis das Programm endete"
wait_gone "Ich heute froh bin?"
keys Enter
wait_for "Ende der Vorführung"
keys Enter
[ "$(wait_exit)" = 0 ] || fail "presenter ended with $(cat "$work/exit")"
echo "F12 menu, brush lifted by Shift+arrow, picture as symbols, text again, chatter and back"
