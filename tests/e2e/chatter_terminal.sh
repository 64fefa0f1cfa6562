#!/usr/bin/env bash
# chatter on a terminal (tmux): the cleared screen and the greeting, typing with umlauts,
# Backspace and Esc, ENDE with exit code 0, Ctrl-C writing ^C, and the terminal's modes
# given back every time. Skipped when tmux is not installed.
set -u
BUILD_DIR=${1:?build directory}
BIN=$(cd "$BUILD_DIR" && pwd)/chatter
[ -x "$BIN" ] || { echo "no $BIN"; exit 1; }
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 0; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8

SOCK="chatter-e2e-$$"
T=(tmux -L "$SOCK")
trap '"${T[@]}" kill-server 2>/dev/null; rm -f "$MODES_SH"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

screen() { "${T[@]}" capture-pane -p -S -100 -t chat; }
visible() { "${T[@]}" capture-pane -p -t chat; }
# Waits (up to 10 s) until the pane shows a line that is exactly the text.
wait_line() {
    for _ in $(seq 100); do
        screen | grep -qxF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
wait_match() {  # an extended regular expression for a whole line
    for _ in $(seq 100); do
        screen | grep -qxE -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
keys() { "${T[@]}" send-keys -t chat "$@"; }
# Prints the modes that matter as one line tagged with a name, so an older line cannot match.
MODES_SH="$(cd "$BUILD_DIR" && pwd)/chatter-e2e-modes-$$.sh"
cat >"$MODES_SH" <<'SCRIPT'
echo "$1: $(stty -a | tr ' ' '\n' | grep -xE -- '-?(icanon|echo|isig|icrnl|ixon|iexten)' | tr '\n' ' ')"
SCRIPT
modes() { echo "sh $MODES_SH $1"; }
PREFIX='(ICH VERSTEHE NICHT, WARUM|WOLLEN SIE DAMIT SAGEN, DAß|HEIßT DAS ETWA, DAß|SIE SAGEN, DAß|DAMIT BEHAUPTEN SIE, DAß)'

"${T[@]}" new-session -d -s chat -x 100 -y 30 "bash --norc --noprofile"
keys "PS1='$ '" Enter "clear" Enter
keys "$(modes start)" Enter
wait_match "start: icrnl ixon isig icanon iexten echo ?" || fail "the shell's modes to begin with"
modes_before=$(screen | grep -E "^start: " | tail -1 | cut -d: -f2-)

keys "$BIN; echo \"exit=\$?\"" Enter
wait_match "(GUTEN TAG|MEIN NAME|WAS WOLLEN|HABEN SIE|GEHEN SIE).*" || fail "no greeting"
[ "$(visible | grep -c .)" -eq 1 ] || fail "the screen is not cleared before the greeting"

keys "ICH BIN MÜDE" Enter
wait_match "$PREFIX  SIE MÜDE SIND\?" || fail "ICH BIN MÜDE (umlaut typed as UTF-8)"
keys "DU WEIßT ES" Enter
wait_match "$PREFIX  ICH ES WEIß\?" || fail "DU WEIßT ES (sharp s typed as UTF-8)"

# Backspace takes the last character, Esc the whole line; cursor keys do nothing.
keys "ICH MAG DEINE KATZENX" BSpace BSpace Left Right Enter
wait_match "$PREFIX  SIE MEINE KATZE MÖGEN\?" || fail "Backspace"
wait_line "ICH MAG DEINE KATZE" || fail "the echo after Backspace"
keys "DAS GEHT NIEMANDEN ETWAS AN"
wait_line "DAS GEHT NIEMANDEN ETWAS AN" || fail "echo while typing"
sleep 0.2
keys Escape
sleep 0.2
keys "JA?" Enter
wait_line "LASSEN SIE MICH DIE FRAGEN STELLEN !" || fail "the line after Esc"
screen | grep -q "NIEMANDEN" && fail "Esc left the line on the screen"
# A line longer than the terminal's 100 columns: Backspace back over the row's end, Esc.
keys "ICH $(printf 'A%.0s' {1..120})"
wait_line "AAAAAAAAAAAAAAAAAAAAAAAA" || fail "the wrapped part of a long line"
for _ in $(seq 30); do keys BSpace; done
wait_line "ICH $(printf 'A%.0s' {1..90})" || fail "Backspace back into the row above"
keys "B"
wait_line "ICH $(printf 'A%.0s' {1..90})B" || fail "typing after Backspace on a long line"
keys "$(printf 'C%.0s' {1..20})"
wait_line "$(printf 'C%.0s' {1..15})" || fail "the wrapped part again"
sleep 0.2
keys Escape
sleep 0.2
keys "WEIL" Enter
wait_line "WEIL" || fail "the line after Esc on a long line"
screen | grep -qE "AAAAA|CCCCC" && fail "Esc left a long line on the screen"

keys "ENDE" Enter
wait_line "exit=0" || fail "ENDE does not end chatter with exit code 0"
screen | grep -qxF "WAS WOLLEN SIE ÜBERHAUPT ?" || fail "ENDE is not answered"
keys "$(modes ende)" Enter
wait_line "ende:$modes_before" || fail "modes after ENDE: $(screen | tail -3)"

# Ctrl-C while a line is typed.
keys "clear" Enter "$BIN; echo \"exit=\$?\"" Enter
wait_match "(GUTEN TAG|MEIN NAME|WAS WOLLEN|HABEN SIE|GEHEN SIE).*" || fail "no greeting again"
keys "HALLO"
wait_line "HALLO" || fail "echo before Ctrl-C"
keys C-c
wait_line "HALLO^C" || fail "Ctrl-C does not write ^C"
wait_line "exit=0" || fail "Ctrl-C does not end chatter"
keys "$(modes ctrlc)" Enter
wait_line "ctrlc:$modes_before" || fail "modes after Ctrl-C: $(screen | tail -3)"

# Ended from outside while a line is typed; a plain sh runs it, which leaves the terminal's
# modes alone (an interactive shell would put them back itself).
keys "clear" Enter "sh -c 'echo \"sh=\$\$\"; $BIN; $(modes term)'" Enter
wait_match "sh=[0-9]+" || fail "no process id"
shpid=$(screen | grep -oE "^sh=[0-9]+" | tail -1 | cut -d= -f2)
keys "HALLO"
wait_line "HALLO" || fail "echo before the end from outside"
pid=$(ps -o pid= --ppid "$shpid" | tr -d " ")
[ -n "$pid" ] && kill -TERM "$pid"
wait_line "term:$modes_before" || fail "modes after SIGTERM: $(screen | tail -3)"

[ $failures -eq 0 ] && echo "chatter on a terminal: all as expected"
exit $((failures > 0))
