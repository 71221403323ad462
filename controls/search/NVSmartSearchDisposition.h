// What the smart search's drop-down computes without a window: which
// characters of a row are highlighted, and where the drop-down goes on the
// edit's monitor.
#pragma once

#include <vector>

#include "controls/search/NVSmartSearchMoteur.h"
#include "platform/forms/core/Types.h"

// The highlighted characters of a row's text (one flag per character of
// ATexte). With a word mask (a row from the results), the mask's 1 entries;
// without (every candidate shown by sdCustom), every occurrence in the
// normalised row of every word of the normalised search. The mask counts
// characters of the normalised text: where normalising changed the length
// ("ß" becomes "SS"), flags past the row's end are dropped.
std::vector<bool> CaracteresSurlignes(StringView ATexte, const TypeListe<int32_t>* AMasque, StringView ARecherche);

struct TParametresPlacementSmartSearch {
  forms::TPoint OrigineClient;  // the edit's client origin on the screen
  int LargeurEdit = 0, HauteurEdit = 0;
  forms::TRect Moniteur;        // the edit's monitor
  int NombreLignes = 0;         // rows in the list
  int MaxResults = 8;
  int HauteurLigne = 16;        // scaled
  int LargeurTexteMax = 0;      // the widest row's text
  bool AutosizeListWidth = true;
  int LargeurAscenseur = 0;     // a vertical scroll bar's width
  int Marge = 2;                // S(2)
};

// Under the edit, left 2 pixels before its client origin, as wide as the edit
// (or the widest row plus margins), plus a scroll bar when rows pass the
// maximum, as high as the shown rows (at most MaxResults) within the larger
// space above or below the edit; above the edit when it would pass the
// monitor's bottom, moved left when it would pass its right edge.
forms::TRect PlacerListeSmartSearch(const TParametresPlacementSmartSearch& P);
