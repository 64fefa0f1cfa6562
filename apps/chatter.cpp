// chatter: the German conversation partner on the console.
#include "chatter/Conversation.h"
#include "platform/Dos.h"
#include "platform/LineConsole.h"

int main() {
    OpenLineConsole();
    InitConversation(WriteLine, RandomBelow);
    int code = RunConversation();
    CloseLineConsole();
    return code;
}
