// Screenshots of the drawn controls in their states, in the light and the
// dark theme, at 96 and 144 PPI: one plate per theme, a row per control,
// a column per state (normal, hot, pressed, disabled, checked, checked and
// hot). Windowless controls take no keyboard focus: the highlight they show
// under the mouse is the hot column.
#include <gtest/gtest.h>

#include <QImage>

#include "application/settings/OptionsLibrairies.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/drawncontrols/NVDrawZones.h"
#include "drawing/glyphs/NVArdelFontCodes.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/Raster.h"
#include "tests/drawing/ecrans/EssaiCaptures.h"
#include "tests/drawing/glyphs/EssaiPolice.h"

using namespace forms;

namespace {

int EchC(int v) { return ScaleToScreenPPI(v); }

NV_ENUM(TEtatCapture, ecNormal, ecChaud, ecPresse, ecInactif, ecCoche, ecCocheChaud);

constexpr int kColonne = 90;
constexpr int kLigne = 26;
constexpr int kLignes = 10;

// Puts a control in the state of a column, then paints it as its host would.
void PeindreDansLEtat(TDrawControl* c, TEtatCapture etat) {
  c->SetVisible(true);
  if (etat == ecInactif) c->SetEnabled(false);
  // First as the host paints its buffer; a hot paint then goes over it.
  c->SetHot(false, c->CharSize());
  const TRect b = c->GetBoundsRect();
  const TPoint milieu{b.Left + 3, b.Top + b.Height() / 2};
  switch (etat) {
    case ecPresse:
      c->MouseDown(8, milieu.X, milieu.Y);
      break;
    case ecChaud:
    case ecCocheChaud:
      c->MouseMove(0, milieu.X, milieu.Y);
      c->SetHot(true, c->CharSize());
      break;
    default:
      break;  // painted once: text drawn twice over itself would thicken
  }
}

// The controls of a plate; freed with it.
struct PlancheControles {
  TBitmap b;
  TDrawControlList controles;
  PlancheControles() : b(EchC(kColonne * 6 + 8), EchC(kLigne * kLignes + 8), pf32bit) {
    b.Canvas().Brush().Color = CouleurFondControle();
    b.Canvas().FillRect(TRect{0, 0, b.Width(), b.Height()});
  }
  template <class T>
  T* Creer(int ligne, int colonne, int largeur) {
    T* c = CreerDrawControl<T>(nullptr, &b.Canvas(), &b.Canvas(), false, 25);
    controles.emplace_back(c);
    c->SetBounds(EchC(4 + colonne * kColonne), EchC(4 + ligne * kLigne + 2), largeur, 0);
    return c;
  }
};

QImage DessinerPlanche() {
  PlancheControles p;
  const bool coche[6] = {false, false, false, false, true, true};
  for (int col = 0; col < 6; ++col) {
    const TEtatCapture etat = static_cast<TEtatCapture>(col);
    const int largeur = EchC(kColonne - 6);
    int ligne = 0;

    // A button with a glyph and a caption.
    auto* b1 = p.Creer<TDrawButton>(ligne++, col, largeur);
    b1->SetArdelFontCode(ArdelFontCode(u"C_icon_ok"), 14, 0);
    b1->SetCaption(u"Valider");
    b1->SetWidth(largeur);
    b1->SetHeight(EchC(22));
    b1->SetChecked(coche[col]);
    PeindreDansLEtat(b1, etat);

    // A glyph alone, the three dots, and a picture.
    auto* b2 = p.Creer<TDrawButton>(ligne, col, EchC(22));
    b2->SetArdelFontCode(ArdelFontCode(u"C_icon_cog"), 14, 0);
    b2->SetWidth(EchC(22));
    b2->SetHeight(EchC(22));
    b2->SetChecked(coche[col]);
    PeindreDansLEtat(b2, etat);
    auto* b3 = p.Creer<TDrawButton>(ligne++, col, EchC(22));
    b3->SetEllipsis(true);
    b3->SetPosition({b3->GetPosition().X + EchC(26), b3->GetPosition().Y});
    b3->SetWidth(EchC(22));
    b3->SetHeight(EchC(22));
    b3->SetChecked(coche[col]);
    PeindreDansLEtat(b3, etat);
    auto* im = p.Creer<TDrawImage>(ligne - 1, col, 0);
    im->SetArdelFontCode(ArdelFontCode(u"C_icon_star"), EchC(18), 0);
    im->SetColors(TCtrlColors::CreateMulti(0x0084E1, clNone, clNone));
    im->SetPosition({im->GetPosition().X + EchC(52), im->GetPosition().Y + EchC(2)});
    PeindreDansLEtat(im, etat);

    auto* b4 = p.Creer<TDrawButton>(ligne++, col, largeur);
    b4->SetArdelFontCode(ArdelFontCode(u"C_icon_user"), 14, 0);
    b4->SetGlyphLayout(1);
    b4->SetCaption(u"Profil");
    b4->SetWidth(largeur);
    b4->SetHeight(EchC(22));
    b4->SetChecked(coche[col]);
    PeindreDansLEtat(b4, etat);

    auto* cb = p.Creer<TDrawCheckbox>(ligne++, col, 0);
    cb->SetCaption(u"Case");
    cb->SetChecked(coche[col]);
    PeindreDansLEtat(cb, etat);

    auto* rb = p.Creer<TDrawRadioButton>(ligne++, col, 0);
    rb->SetCaption(u"Choix");
    rb->SetChecked(coche[col]);
    PeindreDansLEtat(rb, etat);

    auto* sw = p.Creer<TDrawToggleSwitch>(ligne++, col, 0);
    sw->SetTexts(u"Non", u"Oui");
    sw->SetChecked(coche[col]);
    sw->SetWidth(0);
    PeindreDansLEtat(sw, etat);

    // The combo box: checked columns show no item, then a cut one.
    auto* co = p.Creer<TDrawCombobox>(ligne++, col, largeur);
    co->Items()->Add(u"Lundi");
    co->Items()->Add(u"Mercredi après-midi");
    co->SetItemIndex(col == 4 ? -1 : col == 5 ? 1 : 0);
    PeindreDansLEtat(co, etat);

    // Zone bars: proportional with shares, and equal widths with numbers, a holiday and a selection.
    auto* z1 = p.Creer<TDrawZoneRects>(ligne++, col, largeur);
    z1->SetShowNumbers(true);
    z1->AddZone(5, 0x5F33B9);
    z1->AddZone(15, 0x0084E1);
    z1->AddZone(20, 0x6A9B0A);
    if (coche[col]) z1->SetSelectionMode(TDrawZoneRects::kSelectionUnique);
    PeindreDansLEtat(z1, etat);
    if (coche[col]) {
      const TRect r = z1->Zones()[2].FRect;
      z1->MouseMove(0, r.Left + 2, r.Top + 2);
    }
    auto* z2 = p.Creer<TDrawZoneRects>(ligne++, col, largeur);
    z2->SetMode(TDrawZoneRects::kModeLargeursEgales);
    z2->SetShowNumbers(true);
    z2->SetColors2(0xE6A46E, 0xB57332, GrisNeutres[3]);
    z2->SetSelectionMode(TDrawZoneRects::kSelectionPlage);
    for (int i = 0; i < 5; ++i) {
      auto& zone = z2->AddZone(0, 0);
      zone.FNumeroAffiche = 18 + i;
      if (!coche[col] || i >= 2) zone.FStates.Include(zsSelected);
    }
    z2->Zones()[3].FStates.Include(zsFerie);
    PeindreDansLEtat(z2, etat);

    // Grouped buttons: one checked, one with a counter.
    auto* g = p.Creer<TDrawGroupButtons>(ligne++, col, largeur);
    g->AddButton(u"A", clrRed).FChecked = true;
    g->AddButton(u"R", clrOrange).FCompteurMulti = coche[col] ? 2 : 0;
    g->Buttons()[1].FChecked = coche[col];
    PeindreDansLEtat(g, etat);
    if (etat == ecChaud || etat == ecCocheChaud) {
      const TRect r = g->Buttons()[1].FRect;
      g->MouseMove(0, r.Left + 2, r.Top + 2);
    }
  }
  return p.b.Image().Image().convertToFormat(QImage::Format_RGB32);
}

// The theme for the test's time.
struct ThemeCapture {
  TypeOptionsLibrairiesGestionThemesVCL avant = OptionsLibrairies.GestionThemesVCL;
  explicit ThemeCapture(bool sombre) { OptionsLibrairies.GestionThemesVCL.ModeSombre = sombre; }
  ~ThemeCapture() { OptionsLibrairies.GestionThemesVCL = avant; }
};

}  // namespace

TEST(CapturesControlesDessines, ClairA96Et144PPI) {
  essai_police::ChargerPoliceArdelFontEssai();
  ThemeCapture theme(false);
  essai_captures::ComparerA96Et144PPI(DessinerPlanche, kColonne * 6 + 8, "controles-dessines-clair");
}

TEST(CapturesControlesDessines, SombreA96Et144PPI) {
  essai_police::ChargerPoliceArdelFontEssai();
  ThemeCapture theme(true);
  essai_captures::ComparerA96Et144PPI(DessinerPlanche, kColonne * 6 + 8, "controles-dessines-sombre");
}
