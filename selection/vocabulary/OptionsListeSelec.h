// What the options of a selection list mean together: the options that give a
// check list a selection cursor, the normalisation that a list applies to the
// options it is given, the check states that count as checked, and the order
// of cell coordinates. The types themselves are the grid's
// (grid/tables/TypeListeSelec.h), shared with the typed display tables.
#pragma once

#include <cstdint>

#include "foundation/containers/GenericsListe.h"
#include "grid/tables/TypeListeSelec.h"

// The states a row is checked in, in the wide sense: every state but
// `cEtatDecoche`. Counting checked rows and finding the rows incompatible with
// a new check use it.
inline constexpr TypeEtatsCoche cEtatsCocheCoches{cEtatCoche, cEtatMixte, cEtatPseudoCoche, cEtatPseudoMixte};

// The options that give a check list a selection cursor as well (editing,
// deleting, moving and read-only lists act on selected rows).
inline constexpr TypeOptionsListeSelec cOptionsSelecAvecCurseur{
    cSelecEditableDoubleClic,   cSelecEditableCrayon, cSelecSupprPoubelle,     cSelecSupprAvecInfoFantome,
    cSelecSupprSansInfoFantome, cSelecLectureSeule,   cSelecAvecBoutonsFleches};

// A check list none of whose options asks for a selection cursor: rows are
// chosen by their check boxes only.
bool EstListeCochesPure(TypeOptionsListeSelec AOptions);
// Whether the list has a grid selection of its own that editing, deleting and
// moving act on: every list but a pure check list.
bool AvecCurseurSelection(TypeOptionsListeSelec AOptions);
// The options as a list keeps them: a pure check list never shows nor uses
// the grid selection, so it loses multi-selection and hides its selection.
TypeOptionsListeSelec NormaliserOptionsListeSelec(TypeOptionsListeSelec AOptions);

// A list of cell coordinates. Coordinates take the default order of their
// eight bytes (column first, each number's bytes from the lowest, compared
// unsigned), which every list of coordinates shares.
using TypeListeCoordListeSelec = TypeListe<TypeCoordListeSelec>;
// Negative, zero or positive as A orders before, with or after B.
int32_t ComparerCoordListeSelec(const TypeCoordListeSelec& A, const TypeCoordListeSelec& B);
