/*
 * Works from its arguments alone and keeps no state: one function flags the characters to
 * highlight in a row, the other fits the list's rectangle on the monitor.
 */
#include "controls/search/NVSmartSearchDisposition.h"

#include <algorithm>

std::vector<bool> CaracteresSurlignes(StringView ATexte, const TypeListe<int32_t>* AMasque, StringView ARecherche) {
  std::vector<bool> marques(ATexte.size(), false);
  if (AMasque) {
    const size_t n = std::min(ATexte.size(), static_cast<size_t>(AMasque->Count()));
    for (size_t i = 0; i < n; ++i) marques[i] = (*AMasque)[static_cast<int32_t>(i)] != 0;
    return marques;
  }
  const String ligne = NormaliserSmartSearch(ATexte);
  for (const String& mot : DecouperMotsRecherche(NormaliserSmartSearch(ARecherche))) {
    // An empty quoted pair yields an empty word, which would match at each position and mark
    // nothing.
    if (mot.empty()) continue;
    // Restarting one character on catches overlapping occurrences: ANA in BANANA marks indices 1
    // to 5.
    for (size_t p = ligne.find(mot); p != String::npos; p = ligne.find(mot, p + 1))
      for (size_t i = p; i < p + mot.size() && i < marques.size(); ++i) marques[i] = true;
  }
  return marques;
}

forms::TRect PlacerListeSmartSearch(const TParametresPlacementSmartSearch& P) {
  int largeur = P.AutosizeListWidth ? std::max(P.LargeurEdit, P.LargeurTexteMax + 2 * P.Marge) : P.LargeurEdit;
  if (P.NombreLignes > P.MaxResults) largeur += P.LargeurAscenseur;
  const int haut = P.OrigineClient.Y;                       // the edit's top on the screen
  const int dessous = P.Moniteur.Bottom - (haut + P.HauteurEdit - 1);
  const int dessus = haut - P.Moniteur.Top;
  const int lignes = std::min(P.NombreLignes, std::max(P.MaxResults, 0));
  const int hauteur = std::min(lignes * P.HauteurLigne + P.Marge, std::max(dessus, dessous));
  int top = haut + P.HauteurEdit - 1;
  // The height is capped by the larger space, so a list too tall for below fits above: monitor 0
  // to 1000, edit top 900, height 21, list height 130 gives 920, then 770.
  if (top + hauteur > P.Moniteur.Bottom) top = haut - hauteur;
  int left = P.OrigineClient.X - 2;
  if (left + largeur > P.Moniteur.Right) left = P.Moniteur.Right - largeur;
  return {left, top, left + largeur, top + hauteur};
}
