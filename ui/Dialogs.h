// The two modal dialogs: a message box, a question or a notice, with its key hints on the
// left and the right; and a one-line text field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Cp437.h"
#include "platform/Types.h"

// The widest message a box can show: callers shorten names to fit it.
inline constexpr std::size_t MessageRoom = 76;

// The hints the boxes share.
inline constexpr auto GoOnHint = "Weiter mit [<─┘]"_cp;
inline constexpr auto AgainHint = "Nochmal mit [<─┘]"_cp;
inline constexpr auto EndHint = "Ende mit [Esc]"_cp;
inline constexpr auto NoHint = "Nein mit [Esc]"_cp;
inline constexpr auto YesHint = "Ja mit [<─┘]"_cp;

// A question: true for Enter, false for Esc. The left hint names the answer of Esc
// ("Nein mit [Esc]"), the right one that of Enter ("Ja mit [<─┘]"). The box is sized by the
// message.
bool Ask(std::string_view message, std::string_view escHint, std::string_view enterHint);
// A notice, closed with Enter or Esc. A second line of the message, where there is one,
// stands where a question has its hint for Esc.
void Notice(std::string_view message, std::string_view secondLine = "",
            std::string_view enterHint = GoOnHint);

// A kiosk has nobody to answer: every message closes by itself after ms without Enter or
// Esc, as with Esc. 0: messages wait for a key (the default).
void CloseMessagesAfter(unsigned ms);

// Without a screen (the command line's import and export) a message is written to stderr
// as one line, "presenter: " and the message, and a question is answered as with Esc; the
// count of questions so answered tells a caller that its command did not go through.
void SendMessagesToStderr(bool on);
int DeclinedQuestions();
// While a show plays for an export, no box is shown: each message is kept in `into` instead
// (CP437, its second line after a blank, as stderr would get it), and a question is answered
// as with Esc. nullptr ends that.
void CollectMessages(std::vector<std::string>* into);

// Edits text in a field of maxLength positions; true on Enter (text edited), false on Esc
// (text as given). Either way text comes back without leading and trailing blanks.
bool InputBox(std::string_view title, std::string_view prompt, int maxLength, CountedString& text);
