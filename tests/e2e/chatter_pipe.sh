#!/usr/bin/env bash
# chatter with a pipe for standard input: a transcript goes in, every output line is checked
# against the replies allowed for its input line, and the exit code must be 0.
set -u
. "$(dirname "$0")/e2e_lib.bash"
BIN="$build/chatter"
need_built "$BIN"

GREETINGS=("GUTEN TAG, MEIN NAME IST NAVIK. WIE GEHT ES IHNEN ?"
    "MEIN NAME IST NAVIK, WAS IST IHR PROBLEM ?"
    "WAS WOLLEN SIE VON MIR ?"
    "HABEN SIE NICHTS BESSERES ZU TUN ?"
    "GEHEN SIE NACH HAUSE UND LASSEN SIE MICH IN RUHE MEINE SCHALTKREISE ORDNEN !")
QUESTION="LASSEN SIE MICH DIE FRAGEN STELLEN !"
ONE_WORD="WAS WOLLEN SIE ÜBERHAUPT ?"
EMPTY=("HAT ES IHNEN DIE SPRACHE VERSCHLAGEN ?"
    "HABEN SIE NICHTS BESSERES ZU TUN, ALS VOR DEM PC ZU SITZEN UND ENTER ZU DRÜCKEN !"
    "HABEN SIE EINEN ENTERTASTENKRAMPF !")
YES=("ERZÄHLEN SIE MEHR DAVON !" "IST ES IHNEN PEINLICH DAVON ZU REDEN !")
NO=("WENN SIE ES SAGEN!" "DAS KÖNNEN SIE LAUT SAGEN!" "DAS EMPFINDE ICH EBENSO !"
    "WEN SOLLTE DAS SCHON INTERESSIEREN!" "DAS IST JA ZUM TOTLACHEN!")
PREFIXES=("ICH VERSTEHE NICHT, WARUM " "WOLLEN SIE DAMIT SAGEN, DAß " "HEIßT DAS ETWA, DAß "
    "SIE SAGEN, DAß " "DAMIT BEHAUPTEN SIE, DAß ")

# The transcript: each input line with the kind of reply it must get and, for a turned
# sentence, what follows the prefix and its blank.
INPUT=() KIND=() REST=()
add() { INPUT+=("$1"); KIND+=("$2"); REST+=("${3:-}"); }
add "ICH BIN MÜDE" mirror "SIE MÜDE SIND?"
add "DU SPIELST" mirror "ICH  SPIELE?"
add "ICH MAG DEINE KATZE" mirror "SIE MEINE KATZE MÖGEN?"
add "ICH MAG MEINE KATZE" mirror "SIE DEINE KATZE MÖGEN?"
add "WO BIST DU" question
add "BIST DU DA ?" question
add "ICH? " one_word
add "JA?" question
add "JA" yes
add "NEIN" no
add "WEIL ES SO IST" no
add "" empty
add " ICH GEHE" empty
add "ICH  GEHE" one_word
add "ich bin müde" mirror "ich müde bin?"
add "MEIN AUTO IST ROT" mirror "MEIN IST ROT AUTO?"
add "DU LIEBST DICH" mirror "ICH MICH LIEBE?"
add "ICH WEIß ES" mirror "SIE ES WISSEN?"
add $'ICH GEHE\r' mirror "SIE  GEHEN?"
add $'ICH \x01\x1b[2J' mirror "SIE  ☺←[2J?"
add "ende" one_word
add "ENDE?" question
add "ENDE JETZT" mirror "ENDE  JETZT?"
AFTER_END="ICH GEHE NICHT"

in_list() {  # line, then the allowed lines
    local line=$1 a
    shift
    for a in "$@"; do [ "$line" == "$a" ] && return 0; done
    return 1
}

allowed() {  # output line, kind, rest
    local line=$1 kind=$2 rest=$3 p
    case $kind in
        question) [ "$line" == "$QUESTION" ] ;;
        one_word) [ "$line" == "$ONE_WORD" ] ;;
        yes) in_list "$line" "${YES[@]}" ;;
        no) in_list "$line" "${NO[@]}" ;;
        empty) in_list "$line" "${EMPTY[@]}" ;;
        mirror)
            for p in "${PREFIXES[@]}"; do [ "$line" == "$p $rest" ] && return 0; done
            return 1 ;;
    esac
}

transcript=$(printf '%s\n' "${INPUT[@]}" "$AFTER_END")
output=$(printf '%s\n' "$transcript" | "$BIN" 2>&1)
code=$?
[ $code -eq 0 ] || report "exit code $code after ENDE"
mapfile -t lines <<<"$output"

[ ${#lines[@]} -eq $((${#INPUT[@]} + 1)) ] ||
    report "${#lines[@]} output lines for ${#INPUT[@]} answered lines and the greeting"
in_list "${lines[0]:-}" "${GREETINGS[@]}" || report "greeting: '${lines[0]:-}'"
for i in "${!INPUT[@]}"; do
    got=${lines[$((i + 1))]:-}
    allowed "$got" "${KIND[$i]}" "${REST[$i]}" ||
        report "line '${INPUT[$i]}' (${KIND[$i]} ${REST[$i]}) answered '$got'"
done
# Nothing clears the screen and no control byte goes out raw: only the line ends.
if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' <<<"$output"; then report "control byte in the output"; fi

# Without ENDE the end of the input ends the conversation; a last line without its line
# end is answered.
output=$(printf 'JA\nICH GEHE' | "$BIN")
code=$?
[ $code -eq 0 ] || report "exit code $code at the end of the input"
mapfile -t lines <<<"$output"
[ ${#lines[@]} -eq 3 ] || report "${#lines[@]} lines for two input lines without ENDE"
allowed "${lines[2]:-}" mirror "SIE  GEHEN?" || report "last line without line end: '${lines[2]:-}'"
printf '' | "$BIN" >/dev/null || report "exit code $? for an empty input"

# Lines are answered as they come, not when the input ends.
coproc CHAT { "$BIN"; }
# bash unsets CHAT_PID as soon as it reaps the ended coprocess: keep the number.
chat_pid=$CHAT_PID
if read -r -t 5 greeting <&"${CHAT[0]}" && echo "NEIN" >&"${CHAT[1]}" &&
    read -r -t 5 reply <&"${CHAT[0]}"; then
    in_list "$reply" "${NO[@]}" || report "reply while the input stays open: '$reply'"
else
    report "no reply while the input stays open"
fi
echo "ENDE" >&"${CHAT[1]}"
wait "$chat_pid" || report "exit code $? after ENDE on an open pipe"

finish "chatter over a pipe: all lines as allowed"
