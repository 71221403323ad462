// The assistance library's start-up registration. The program's start-up
// sequence (InitialisationProgramme.h) runs it after the console's; it hands
// the console the assistance button and the about box, and
// FinaliserAssistance withdraws them.
#pragma once

void InitialiserAssistance();
void FinaliserAssistance();
