// The configuration dialogs' start-up registration: the certificate windows
// and the permissions editor that the security layer's dialog functions run.
// The program's start-up sequence (InitialisationProgramme.h) runs it after
// the managed servers' model; FinaliserDialogs withdraws them.
#pragma once

void InitialiserDialogs();
void FinaliserDialogs();
