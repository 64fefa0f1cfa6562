#!/usr/bin/env bash
# chatter on a terminal (tmux): the cleared screen and the greeting, typing with umlauts,
# Backspace and Esc, ENDE with exit code 0, Ctrl-C writing ^C, and the terminal's modes
# given back every time. Skipped (77) when tmux is not installed.
set -u
. "$(dirname "$0")/terminal_lib.bash"
BIN="$build/chatter"
need_built "$BIN"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
key_pause=0

screen() { pane -S -100; }
# Waits (up to 10 s) until the pane shows a line that is exactly the text.
wait_line() {
    for _ in $(seq 100); do
        screen | grep -qxF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
wait_line_like() {  # an extended regular expression for a whole line
    for _ in $(seq 100); do
        screen | grep -qxE -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
# Prints the modes that matter as one line tagged with a name, so an older line cannot match.
MODES_SH="$work/modes.sh"
cat >"$MODES_SH" <<'SCRIPT'
echo "$1: $(stty -a | tr ' ' '\n' | grep -xE -- '-?(icanon|echo|isig|icrnl|ixon|iexten)' | tr '\n' ' ')"
SCRIPT
modes() { echo "sh $MODES_SH $1"; }
PREFIX='(ICH VERSTEHE NICHT, WARUM|WOLLEN SIE DAMIT SAGEN, DAß|HEIßT DAS ETWA, DAß|SIE SAGEN, DAß|DAMIT BEHAUPTEN SIE, DAß)'

start_in_tmux 100 30 "bash --norc --noprofile"
keys "PS1='$ '" Enter "clear" Enter
keys "$(modes start)" Enter
wait_line_like "start: icrnl ixon isig icanon iexten echo ?" || report "the shell's modes to begin with"
modes_before=$(screen | grep -E "^start: " | tail -1 | cut -d: -f2-)

keys "$BIN; echo \"exit=\$?\"" Enter
wait_line_like "(GUTEN TAG|MEIN NAME|WAS WOLLEN|HABEN SIE|GEHEN SIE).*" || report "no greeting"
[ "$(pane | grep -c .)" -eq 1 ] || report "the screen is not cleared before the greeting"

keys "ICH BIN MÜDE" Enter
wait_line_like "$PREFIX  SIE MÜDE SIND\?" || report "ICH BIN MÜDE (umlaut typed as UTF-8)"
keys "DU WEIßT ES" Enter
wait_line_like "$PREFIX  ICH ES WEIß\?" || report "DU WEIßT ES (sharp s typed as UTF-8)"

# Backspace takes the last character, Esc the whole line; cursor keys do nothing.
keys "ICH MAG DEINE KATZENX" BSpace BSpace Left Right Enter
wait_line_like "$PREFIX  SIE MEINE KATZE MÖGEN\?" || report "Backspace"
wait_line "ICH MAG DEINE KATZE" || report "the echo after Backspace"
keys "DAS GEHT NIEMANDEN ETWAS AN"
wait_line "DAS GEHT NIEMANDEN ETWAS AN" || report "echo while typing"
sleep 0.2
keys Escape
sleep 0.2
keys "JA?" Enter
wait_line "LASSEN SIE MICH DIE FRAGEN STELLEN !" || report "the line after Esc"
screen | grep -q "NIEMANDEN" && report "Esc left the line on the screen"
# A line longer than the terminal's 100 columns: Backspace back over the row's end, Esc.
keys "ICH $(printf 'A%.0s' {1..120})"
wait_line "AAAAAAAAAAAAAAAAAAAAAAAA" || report "the wrapped part of a long line"
for _ in $(seq 30); do keys BSpace; done
wait_line "ICH $(printf 'A%.0s' {1..90})" || report "Backspace back into the row above"
keys "B"
wait_line "ICH $(printf 'A%.0s' {1..90})B" || report "typing after Backspace on a long line"
keys "$(printf 'C%.0s' {1..20})"
wait_line "$(printf 'C%.0s' {1..15})" || report "the wrapped part again"
sleep 0.2
keys Escape
sleep 0.2
keys "WEIL" Enter
wait_line "WEIL" || report "the line after Esc on a long line"
screen | grep -qE "AAAAA|CCCCC" && report "Esc left a long line on the screen"

keys "ENDE" Enter
wait_line "exit=0" || report "ENDE does not end chatter with exit code 0"
screen | grep -qxF "WAS WOLLEN SIE ÜBERHAUPT ?" || report "ENDE is not answered"
keys "$(modes ende)" Enter
wait_line "ende:$modes_before" || report "modes after ENDE: $(screen | tail -3)"

# Ctrl-C while a line is typed.
keys "clear" Enter "$BIN; echo \"exit=\$?\"" Enter
wait_line_like "(GUTEN TAG|MEIN NAME|WAS WOLLEN|HABEN SIE|GEHEN SIE).*" || report "no greeting again"
keys "HALLO"
wait_line "HALLO" || report "echo before Ctrl-C"
keys C-c
wait_line "HALLO^C" || report "Ctrl-C does not write ^C"
wait_line "exit=0" || report "Ctrl-C does not end chatter"
keys "$(modes ctrlc)" Enter
wait_line "ctrlc:$modes_before" || report "modes after Ctrl-C: $(screen | tail -3)"

# Ended from outside while a line is typed; a plain sh runs it, which leaves the terminal's
# modes alone (an interactive shell would put them back itself).
keys "clear" Enter "sh -c 'echo \"sh=\$\$\"; $BIN; $(modes term)'" Enter
wait_line_like "sh=[0-9]+" || report "no process id"
shpid=$(screen | grep -oE "^sh=[0-9]+" | tail -1 | cut -d= -f2)
keys "HALLO"
wait_line "HALLO" || report "echo before the end from outside"
pid=$(ps -o pid= --ppid "$shpid" | tr -d " ")
[ -n "$pid" ] && kill -TERM "$pid"
wait_line "term:$modes_before" || report "modes after SIGTERM: $(screen | tail -3)"

finish "chatter on a terminal: all as expected"
