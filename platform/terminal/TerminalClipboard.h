// The terminal's mouse reporting, marked pastes and clipboard: the modes switched on with
// the alternate screen and off on every way out, and the OSC 52 sequence that gives text
// to the terminal's clipboard (terminals that do not take it ignore it) or asks for its text.
#pragma once

#include <string>
#include <string_view>

// Buttons and drags (1000, 1002) in the SGR form (1006); bracketed paste (2004).
inline constexpr std::string_view MouseAndPasteOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h";
inline constexpr std::string_view MouseAndPasteOff = "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// "OSC 52 ; c ; base64 BEL": the text for the clipboard.
std::string Osc52Sequence(std::string_view utf8);

// The question for the clipboard's text; the terminal answers "OSC 52 ; c ; base64" (ended
// by BEL or ST) where it lets programs read its clipboard, and not at all elsewhere.
inline constexpr std::string_view Osc52Query = "\x1b]52;c;?\a";

// The text of an answer's body after "52;": the selection, ";" and the base64 data. False
// for no answer (no ";", or "?" echoed) and for data that is no base64.
bool Osc52AnswerText(std::string_view body, std::string& utf8);
