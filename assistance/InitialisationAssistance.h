// The assistance library's start-up registration. The program's start-up
// sequence (InitialisationProgramme.h) runs it after the console's; it hands
// the console the assistance button and the about box, and
// FinaliserAssistance withdraws them. It also installs the key-release hook
// that opens the control inspector on F11.
#pragma once

void InitialiserAssistance();
void FinaliserAssistance();
