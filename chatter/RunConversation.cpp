#include "chatter/Conversation.h"
#include "chatter/ReplyTables.h"
#include "platform/Dos.h"
#include "platform/LineConsole.h"

int RunConversation() {
    ClearLineScreen();
    Randomize();
    Talk.WriteLine(
        Greetings[static_cast<std::size_t>(ChooseEntry(static_cast<int>(Greetings.size())))]);
    // The line that ends the conversation is answered too.
    while (SplitInput()) {
        AnswerLine();
        if (Word(1) == "ENDE") break;
    }
    return 0;
}
