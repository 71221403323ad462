// The drawing base's start-up registration: the icon font taken from the
// program's resources and registered with the form library (when the
// resources hold it), the icon names given to the developer image tracer,
// and the loading of the program's cursors chained to the application's
// start-up routines. The program's start-up sequence
// (InitialisationProgramme.h) runs it after the user base's; running it
// again changes nothing.
// FinaliserDrawing withdraws the names.
#pragma once

void InitialiserDrawing();
void FinaliserDrawing();
