// The list companions' start-up registration: the factory of the column
// chooser, which the list panels find in GInstanciateurFicheChoixColonne. The
// program's start-up sequence (InitialisationProgramme.h) runs it after the
// grid's; running it again changes nothing. FinaliserListparts withdraws it.
#pragma once

void InitialiserListparts();
void FinaliserListparts();
