/*
 * Supplies the interface's colours and fonts from constant tables. A standard set is copied out of
 * kStandards and its name loaded at each request, while colours that depend on the theme ask
 * ModeSombreActif, the one place here that reads the option. The font functions all end in
 * InitFont, the list font taking its size from NiveauPoliceListe through TaillePoliceNiveau.
 * DescriptionCouleur works the other way round, from a colour value back to the set and shade that
 * contain it.
 */
#include "drawing/colours/NVJeuxCouleurs.h"

#include "application/settings/OptionsLibrairies.h"
#include "platform/core/Format.h"
#include "platform/core/ResString.h"

using namespace forms;

namespace {

NV_RESOURCESTRING(SJeuCouleurFramboise, u"Framboise");
NV_RESOURCESTRING(SJeuCouleurFraise, u"Fraise");
NV_RESOURCESTRING(SJeuCouleurCitrouille, u"Citrouille");
NV_RESOURCESTRING(SJeuCouleurMandarine, u"Mandarine");
NV_RESOURCESTRING(SJeuCouleurMure, u"Mûre");
NV_RESOURCESTRING(SJeuCouleurLavande, u"Lavande");
NV_RESOURCESTRING(SJeuCouleurPrune, u"Prune");
NV_RESOURCESTRING(SJeuCouleurBleu, u"Bleu");
NV_RESOURCESTRING(SJeuCouleurBleuOcean, u"Bleu océan");
NV_RESOURCESTRING(SJeuCouleurBleuCanard, u"Bleu canard");
NV_RESOURCESTRING(SJeuCouleurEmeraude, u"Emeraude");
NV_RESOURCESTRING(SJeuCouleurFeuille, u"Feuille");
NV_RESOURCESTRING(SJeuCouleurTaupe, u"Taupe");
NV_RESOURCESTRING(SJeuCouleurChocolat, u"Chocolat");
NV_RESOURCESTRING(SJeuCouleurOstra, u"Ostra");

// One row of the standard table. The name is either a fixed text or the address of a resource
// string, the other pointer being null; keeping the address rather than the text lets each request
// load the name afresh.
struct JeuStandard {
  TColor claire, moyen, foncee, sombre;
  const char16_t* nomFixe;  // GRIS and NEUTRE
  const ResString* nom;
};

// The row number is the TypeJeuStandard value, so the rows and the enumeration must keep the same
// order. DescriptionCouleur also depends on the order, because the first row holding a colour
// gives its name.
const JeuStandard kStandards[] = {
    {0xC7C7C7, 0xB3B3B3, 0x737373, 0x555555, u"GRIS", nullptr},
    {0xE2E2E2, 0xDCDBD9, 0x776E6B, 0x4B4B4B, u"NEUTRE", nullptr},
    {0xDBD5ED, 0xCDC2F8, 0x5F33B9, 0x421C91, nullptr, &SJeuCouleurFramboise},
    {0xD9D7F1, 0xB9B5FF, 0x443BC2, 0x282097, nullptr, &SJeuCouleurFraise},
    {0xCCD7EE, 0x9DB9FA, 0x2257D0, 0x1140AC, nullptr, &SJeuCouleurCitrouille},
    {0xBDDBF1, 0x80CAFF, 0x0084E1, 0x0361B9, nullptr, &SJeuCouleurMandarine},
    {0xE3D7EA, 0xD8C1E4, 0x7F449D, 0x4E176B, nullptr, &SJeuCouleurMure},
    {0xEEDFE9, 0xF7C5DC, 0xA35588, 0x88326A, nullptr, &SJeuCouleurLavande},
    {0xEDD9DC, 0xF6BAC8, 0xB15C70, 0x8C3549, nullptr, &SJeuCouleurPrune},
    {0xF2E5DA, 0xF9D6B5, 0xB57332, 0x884B11, nullptr, &SJeuCouleurBleu},
    {0xF2E5DA, 0xF0E0AA, 0xA68102, 0x795F04, nullptr, &SJeuCouleurBleuOcean},
    {0xE9E9D4, 0xDCDE9E, 0x868715, 0x656609, nullptr, &SJeuCouleurBleuCanard},
    {0xDAE9D1, 0xC6E5A1, 0x6A9B0A, 0x547C05, nullptr, &SJeuCouleurEmeraude},
    {0xC8E4DB, 0x93E8CD, 0x009A69, 0x047A54, nullptr, &SJeuCouleurFeuille},
    {0xDDDAE4, 0xC2BECC, 0x797387, 0x60596F, nullptr, &SJeuCouleurTaupe},
    {0xCDDCE2, 0x95CBDE, 0x337A93, 0x21637A, nullptr, &SJeuCouleurChocolat},
    {0x279FD3, 0x338EB5, 0x0D5C7A, 0x0D5C7A, nullptr, &SJeuCouleurOstra},
};

constexpr int kTaillesPolice[4] = {8, 9, 10, 11};

}  // namespace

// The value indexes the table without a range check, so it must be one of the declared
// enumerators.
TJeuxCouleurs JeuCouleursStandard(TypeJeuStandard jeu) {
  const JeuStandard& j = kStandards[static_cast<int>(jeu)];
  TJeuxCouleurs r;
  r.CouleurClaire = j.claire;
  r.CouleurMoyen = j.moyen;
  r.CouleurFoncee = j.foncee;
  r.CouleurSombre = j.sombre;
  r.Nom = j.nom ? LoadResString(*j.nom) : String(j.nomFixe);
  return r;
}

TNVJeuxCouleursArr JeuxCouleursStandards() {
  TNVJeuxCouleursArr r;
  // jcOstra serves as the last value here and in DescriptionCouleur; a set added after it needs
  // both bounds moved.
  for (int i = 0; i <= static_cast<int>(jcOstra); ++i) r.push_back(JeuCouleursStandard(static_cast<TypeJeuStandard>(i)));
  return r;
}

bool ModeSombreActif() { return OptionsLibrairies.GestionThemesVCL.ModeSombre; }

TColor CouleurGrisPale() { return 0xEFEFEF; }
TColor CouleurFondSaisie(bool lectureSeule) {
  if (ModeSombreActif()) return lectureSeule ? GrisNeutres[7] : 0x000000;
  return lectureSeule ? GrisNeutres[2] : 0xFFFFFF;
}
TColor CouleurTexte(bool principal) {
  if (ModeSombreActif()) return principal ? 0xFFFFFF : 0x808080;
  return principal ? clWindowText : GrisNeutres[7];
}
TColor CouleurPicto(bool normal) {
  if (ModeSombreActif()) return normal ? 0xFFFFFF : GrisNeutres[7];
  return normal ? GrisNeutres[8] : GrisNeutres[5];
}
// Written blue first: 0xD25214 is red 0x14, green 0x52, blue 0xD2.
TColor CouleurBleuAccent() { return ModeSombreActif() ? 0xEF8958 : 0xD25214; }
// The condition groups as (dark theme or claire), so the argument matters only in the light theme;
// the five functions below follow the same pattern.
TColor CouleurGrise(bool claire) { return ModeSombreActif() || claire ? GrisNeutres[4] : GrisNeutres[7]; }
TColor CouleurOrange(bool claire) { return ModeSombreActif() || claire ? 0x507FFF : 0x00A5FF; }
TColor CouleurRouge(bool claire) { return ModeSombreActif() || claire ? 0x918BF5 : 0x1E00DC; }
TColor CouleurVerte(bool claire) { return ModeSombreActif() || claire ? 0xC0DCC0 : 0x008000; }
TColor CouleurBleue(bool claire) { return ModeSombreActif() || claire ? 0xFACE87 : 0xFF0000; }
TColor CouleurBleuClair(bool claire) { return ModeSombreActif() || claire ? 0xE6D8AD : 0xD5780E; }
TColor CouleurSelection() { return clHighlight; }
TColor CouleurSelectionInactive() {
  // The light theme's dark neutral grey stands out of its light cells. The dark theme's
  // cells are that grey already (and grey 8, and black): the theme's highlight, half
  // greyed, stands out of them and still reads as the selection, without the focus.
  if (!ModeSombreActif()) return GrisNeutres[7];
  // clHighlight is a system colour whose bytes are not channels until ColorToRGB has resolved it.
  const TColor h = ColorToRGB(clHighlight), g = GrisNeutres[7];
  // Each channel half-way between the two.
  const auto moitie = [&](int decalage) {
    // Each channel is isolated before the addition, so a carry cannot spill into its neighbour. A
    // highlight channel of 0x20 with the grey's 0x6B gives (32 + 107) / 2 = 69.
    return ((((h >> decalage) & 0xFF) + ((g >> decalage) & 0xFF)) / 2) << decalage;
  };
  return static_cast<TColor>(moitie(0) | moitie(8) | moitie(16));
}
TColor CouleurTexteSelection() { return clHighlightText; }
TColor CouleurTexteSecondaire() { return ModeSombreActif() ? GrisNeutres[1] : GrisNeutres[7]; }
TColor CouleurMenu() { return clMenu; }
TColor CouleurBordure() { return ModeSombreActif() ? 0xFFFFFF : GrisNeutres[5]; }
TColor CouleurTexteFort() { return ModeSombreActif() ? 0xFFFFFF : 0x000000; }
TColor CouleurFond() { return ModeSombreActif() ? 0x000000 : 0xFFFFFF; }
TColor CouleurFondPanneau() { return ModeSombreActif() ? GrisNeutres[7] : 0xFFFFFF; }
TColor CouleurNeutreMoyenne() { return ModeSombreActif() ? GrisNeutres[8] : GrisNeutres[3]; }
TColor CouleurFondControle() { return ModeSombreActif() ? 0x000000 : GrisNeutres[0]; }

void InitFont(TFont* font, TFontStyles style, int size, TColor color) {
  if (!font) return;
  font->SetName(u"Arial");
  font->SetSize(size);
  font->SetStyle(style);
  font->SetColor(color);
  font->SetCharset(DEFAULT_CHARSET);
}

void InitDefaultFont(TFont* font) { InitFont(font, TFontStyles{}, 8, CouleurTexte(true)); }

void InitBoldFont(TFont* font, TColor color) {
  // In the light theme CouleurTexte(true) is clWindowText itself, so the substitution changes
  // something only in the dark theme. Another colour passes through as it is.
  InitFont(font, TFontStyles{fsBold}, 8, color == clWindowText ? CouleurTexte(true) : color);
}

// Unlike InitDefaultFont, this passes clWindowText directly, so the colour does not follow
// ModeSombreActif.
void InitFontTaille9(TFont* font) { InitFont(font, TFontStyles{}, 9, clWindowText); }

void InitListFont(TFont* font) { InitFont(font, TFontStyles{}, TaillePoliceNiveau(NiveauPoliceListe()), CouleurTexte(true)); }

int NiveauPoliceListe() { return 0; }

int TaillePoliceNiveau(int niveau) {
  // The level modulo 256 reads a table of four: a level beyond it takes the
  // last size rather than reading past the table.
  const int i = niveau & 0xFF;
  // Level 2 gives 10 points, level 7 gives 11, and 256 wraps to level 0 and gives 8. A level of -1
  // becomes 255 and also gives 11.
  return kTaillesPolice[std::min(i, 3)];
}

// With elements 4 and 1 set, the half starts at 0 and the rank is 2, giving table[2]; element 1
// alone gives table[6], and an empty set table[7].
TColor CouleurSelonEtat(TEtatsCouleur etats, const TColor (&table)[8]) {
  const int moitie = (etats & EtatCouleur(4)) ? 0 : 4;
  int rang = 3;
  // The order of the tests is the priority: element 2 hides 3, and 3 hides 1.
  if (etats & EtatCouleur(2))
    rang = 0;
  else if (etats & EtatCouleur(3))
    rang = 1;
  else if (etats & EtatCouleur(1))
    rang = 2;
  return table[moitie + rang];
}

String DescriptionCouleur(TColor couleur) {
  String description;
  static const char16_t* const nuances[4] = {u"Claire", u"Moyen", u"Fonce", u"Sombre"};
  // The search ends at the first match, which settles shared shades: 0xF2E5DA is the light shade
  // of both Bleu and Bleu océan and is reported as Bleu.
  for (int i = 0; i <= static_cast<int>(jcOstra) && description.empty(); ++i) {
    const JeuStandard& j = kStandards[i];
    const TColor teintes[4] = {j.claire, j.moyen, j.foncee, j.sombre};
    for (int k = 0; k < 4; ++k)
      if (teintes[k] == couleur) {
        description = Format(u"[JC%s] %s", JeuCouleursStandard(static_cast<TypeJeuStandard>(i)).Nom, nuances[k]);
        // Leaves the shade loop only; the outer loop stops because the description is no longer
        // empty.
        break;
      }
  }
  if (description.empty()) {
    struct Gris {
      int rang;
      const char16_t* mot;
    };
    // Greys 3, 7 and 8 need no entry: they are shades of the NEUTRE set, which the search above
    // has already named.
    static const Gris gris[] = {{0, u"Light"}, {1, u"Legere"}, {2, u"Legere2"}, {4, u"Moyen1"}, {5, u"Moyen2"}};
    for (const Gris& g : gris)
      if (GrisNeutres[g.rang] == couleur) {
        description = Format(u"[JC%s] %s", u"Neutre", g.mot);
        break;
      }
  }
  // A colour found nowhere keeps the separating space after its notation.
  return Format(u"%s %s", ColorToString(couleur), description);
}
