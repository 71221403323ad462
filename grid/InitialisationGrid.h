// The grid's start-up registration: the maker of the recording canvases the
// grid reads cells' texts through (the canvas lives above the grid's core).
// The program's start-up sequence (InitialisationProgramme.h) runs it after
// the controls'; running it again changes nothing. FinaliserGrid withdraws it.
#pragma once

void InitialiserGrid();
void FinaliserGrid();
