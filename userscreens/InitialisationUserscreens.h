// The user-base screens' start-up registration. The program's start-up
// sequence (InitialisationProgramme.h) runs it before the console's: it hands
// the web-service entities the maker of their user-base loader, and
// FinaliserUserscreens withdraws it.
#pragma once

void InitialiserUserscreens();
void FinaliserUserscreens();
