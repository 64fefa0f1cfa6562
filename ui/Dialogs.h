// The two modal dialogs: a message with two key hints (Enter or Esc), and a one-line
// text field.
#pragma once

#include <string_view>

#include "platform/Types.h"

// True for Enter, false for Esc. The box is sized by the message.
bool MessageBox(std::string_view message, std::string_view leftHint, std::string_view rightHint);

// A kiosk has nobody to answer: every message closes by itself after ms without Enter or
// Esc, as with Esc. 0: messages wait for a key (the default).
void CloseMessagesAfter(unsigned ms);

// Without a screen (the command line's import and export) a message is written to stderr
// as one line, "presenter: " and the message, and a question is answered as with Esc; the
// count of questions so answered tells a caller that its command did not go through.
void SendMessagesToStderr(bool on);
int DeclinedQuestions();

// Edits text in a field of maxLength positions; true on Enter (text edited), false on Esc
// (text as given). Either way text comes back without leading and trailing blanks.
bool InputBox(std::string_view title, std::string_view prompt, int maxLength, CountedString& text);
