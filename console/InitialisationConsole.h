// The console library's start-up registration. The program's start-up
// sequence (InitialisationProgramme.h) runs it after the configuration
// dialogs; FinaliserConsole withdraws what it registered.
#pragma once

void InitialiserConsole();
void FinaliserConsole();
