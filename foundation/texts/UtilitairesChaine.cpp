#include "foundation/texts/UtilitairesChaine.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Format.h"

namespace {

StringView Coupure(TTextLineBreakStyle style) { return style == tlbsLF ? StringView(u"\n") : StringView(u"\r\n"); }

// Wraps a piece that holds no break text, line by line (a loop rather than
// the natural recursion, so that a long text cannot exhaust the stack).
void ReplierMorceau(StringView morceau, size_t largeur, StringView coupure, String& sortie) {
  while (morceau.size() > largeur) {
    size_t espace = morceau.substr(0, largeur).rfind(u' ');
    size_t fin = espace == StringView::npos ? largeur : espace + 1;
    sortie += morceau.substr(0, fin);
    sortie += coupure;
    morceau.remove_prefix(fin);
  }
  sortie += morceau;
}

}  // namespace

String NormaliserFinsDeLigne(StringView texte, TTextLineBreakStyle style) {
  StringView coupure = Coupure(style);
  String r;
  r.reserve(texte.size() + texte.size() / 16);
  for (size_t i = 0; i < texte.size(); ++i) {
    char16_t c = texte[i];
    if (c == u'\r') {
      if (i + 1 < texte.size() && texte[i + 1] == u'\n') ++i;
      r += coupure;
    } else if (c == u'\n') {
      r += coupure;
    } else {
      r += c;
    }
  }
  return r;
}

String ReplierTexte(StringView texte, int largeur, StringView coupure) {
  size_t l = static_cast<size_t>(std::max(largeur, 1));
  if (texte.size() <= l) return String(texte);
  String sortie;
  sortie.reserve(texte.size() + texte.size() / l * coupure.size());
  // Pieces between existing breaks are wrapped one by one; a piece no longer
  // than the width stays as it is.
  for (;;) {
    size_t p = coupure.empty() ? StringView::npos : texte.find(coupure);
    if (p == StringView::npos) {
      ReplierMorceau(texte, l, coupure, sortie);
      break;
    }
    ReplierMorceau(texte.substr(0, p), l, coupure, sortie);
    sortie += coupure;
    texte.remove_prefix(p + coupure.size());
  }
  return sortie;
}

String ReplierTexte(StringView texte, int largeur, TTextLineBreakStyle style) {
  return ReplierTexte(texte, largeur, Coupure(style));
}

String LibelleAvecDeuxPoints(StringView libelle) { return Format(SLibelleAvecDeuxPoints, libelle); }

int ChercherMotifOctets(const uint8_t* motif, int longueurMotif, const uint8_t* tampon, int longueurTampon) {
  if (longueurMotif < 0 || longueurTampon < longueurMotif) return -1;
  if (longueurMotif == 0) return 0;
  const uint8_t* fin = tampon + longueurTampon;
  const uint8_t* trouve = std::search(tampon, fin, motif, motif + longueurMotif);
  return trouve == fin ? -1 : static_cast<int>(trouve - tampon);
}
