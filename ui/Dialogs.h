// The two modal dialogs: a message with two key hints (Enter or Esc), and a one-line
// text field.
#pragma once

#include <string_view>

#include "platform/Types.h"

// True for Enter, false for Esc. The box is sized by the message.
bool MessageBox(std::string_view message, std::string_view leftHint, std::string_view rightHint);

// Edits text in a field of maxLength positions; true on Enter (text edited), false on Esc
// (text as given). Either way text comes back without leading and trailing blanks.
bool InputBox(std::string_view title, std::string_view prompt, int maxLength, CountedString& text);
