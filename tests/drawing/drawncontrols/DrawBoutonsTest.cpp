// The drawn buttons, pictures, check boxes, radio buttons, combo box,
// toggle switch and click zone: states, sizes, layouts, clicks and hints.
#include <gtest/gtest.h>

#include <stdexcept>

#include "application/settings/OptionsLibrairies.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/drawncontrols/NVDrawButtons.h"
#include "drawing/glyphs/NVArdelFontCodes.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/drawing/drawncontrols/EssaiControlesDessines.h"

using namespace forms;

namespace {

// The host of the tests: a back buffer and a window canvas; the controls are freed with it.
struct HoteBoutons : essai_dessines::HoteDessin {
  HoteBoutons() : HoteDessin(400, 60) {}
};

// The events the tests watch.
struct Evenements {
  int clics = 0;
  int coches = 0;
  int changements = 0;
  int dernierIndex = -2;
  bool leverAuClic = false;
  TPoint deroulerEn{-1, -1};
  void Clic(TObject*) {
    ++clics;
    if (leverAuClic) throw std::runtime_error("clic");
  }
  void Coche(TObject*) { ++coches; }
  void Changement(TObject*, int index) {
    ++changements;
    dernierIndex = index;
  }
  void Deroulement(TObject*, TPoint& p) { p = TPoint{p.X + 1000, p.Y + 2000}; }
};

// A drop-down list that records what the combo box asks of it.
class ListeEssai : public TAbstractAutoCloseListBox {
 public:
  TNotifyEvent surAcceptation, surMasquage;
  TDrawItemEvent surDessin;
  int index = -1;
  bool deroulee = false;
  TPoint position{-1, -1};
  int largeurRef = 0, hauteurRef = 0, indexDemande = -2, elements = 0;
  TRect rectCombo;
  TFont police;

  TNotifyEvent GetOnCloseAccept() override { return surAcceptation; }
  void SetOnCloseAccept(TNotifyEvent e) override { surAcceptation = e; }
  TNotifyEvent GetOnHide() override { return surMasquage; }
  void SetOnHide(TNotifyEvent e) override { surMasquage = e; }
  TDrawItemEvent GetOnDrawItem() override { return surDessin; }
  void SetOnDrawItem(TDrawItemEvent e) override { surDessin = e; }
  int GetItemIndex() override { return index; }
  void SetItemIndex(int v) override { index = v; }
  TFont* GetFont() override { return &police; }
  TCanvas* GetCanvas() override { return nullptr; }
  void SetDropDownCount(int) override {}
  void SetBoundsRect(const TRect&) override {}
  void SetComboRect(const TRect& r) override { rectCombo = r; }
  bool DroppedDown() override { return deroulee; }
  void Hide() override {
    deroulee = false;
    if (surMasquage) surMasquage(this);
  }
  void DropDown(TPoint p, TStrings* items, int w, int h, int i) override {
    deroulee = true;
    position = p;
    elements = items ? items->Count() : -1;
    largeurRef = w;
    hauteurRef = h;
    indexDemande = i;
  }
  // The user picks an item.
  void Choisir(int i) {
    index = i;
    deroulee = false;
    if (surAcceptation) surAcceptation(this);
  }
};

}  // namespace

TEST(DrawBoutons, EtatDImageDuBouton) {
  struct Cas {
    bool actif, presse, coche, chaud;
    EnumFBITypeImage attendu;
  };
  const Cas cas[] = {
      {true, false, false, false, FBITI_Normal},     {true, false, false, true, FBITI_MouseOn},
      {true, true, false, false, FBITI_Click},       {true, true, false, true, FBITI_Click},
      {true, true, true, false, FBITI_Down},         {true, true, true, true, FBITI_Down},
      {true, false, true, false, FBITI_Down},        {true, false, true, true, FBITI_DownMouseOn},
      {false, false, false, false, FBITI_Disabled},  {false, true, false, true, FBITI_Disabled},
      {false, true, true, true, FBITI_Disabled},     {false, false, true, false, FBITI_Disabled},
  };
  for (const Cas& c : cas) {
    const uint8_t drapeaux = c.chaud ? TDrawControl::kHot : 0;
    EXPECT_EQ(ButtonImageState(c.actif, c.presse, c.coche, drapeaux), c.attendu)
        << c.actif << c.presse << c.coche << c.chaud;
  }
  // The direct flag alone is not hot.
  EXPECT_EQ(ButtonImageState(true, false, false, TDrawControl::kDirect), FBITI_Normal);
}

TEST(DrawBoutons, LaLargeurAutomatiqueDuComboEstSaHauteurPlusQuinzeZeros) {
  HoteBoutons h;
  TDrawCombobox* combo = h.Creer<TDrawCombobox>();
  const int zero = h.tampon.Canvas().TextWidth(u"0");
  ASSERT_GT(zero, 0);
  EXPECT_EQ(combo->CharSize().cx, zero);
  const int hauteur = combo->GetActualHeight();
  EXPECT_EQ(hauteur, 2 * 2 + combo->CharSize().cy);
  EXPECT_EQ(combo->AutoWidth(), hauteur + 15 * zero);
  EXPECT_EQ(combo->GetActualWidth(), hauteur + 15 * zero);
  // Fewer than two characters count as two.
  combo->SetWidthInChars(1);
  EXPECT_EQ(combo->AutoWidth(), hauteur + 2 * zero);
  combo->SetWidthInChars(-5);
  EXPECT_EQ(combo->AutoWidth(), hauteur + 2 * zero);
  combo->SetWidthInChars(3);
  EXPECT_EQ(combo->AutoWidth(), hauteur + 3 * zero);
}

TEST(DrawBoutons, LeComboDeroulePuisSeFermeSurUneNouvellePression) {
  HoteBoutons h;
  TDrawCombobox* combo = h.Creer<TDrawCombobox>();
  ListeEssai liste;
  Evenements ev;
  combo->SetListBox(&liste);
  combo->OnChange = TDrawCombobox::TChangeEvent(&ev, &Evenements::Changement);
  combo->OnDropDown = TDrawCombobox::TDropDownEvent(&ev, &Evenements::Deroulement);
  combo->Items()->Add(u"Lundi");
  combo->Items()->Add(u"Mardi");
  combo->SetBounds(10, 5, 0, 0);
  combo->SetVisible(true);

  // Out of range: no text, and the hint is the hint alone.
  for (int i : {-1, 2, 7}) {
    combo->SetItemIndex(i);
    EXPECT_EQ(combo->GetText(), u"") << i;
    combo->SetHint(u"Jour");
    combo->SetHot(false, combo->CharSize());
    EXPECT_EQ(combo->GetHintAt(12, 7), u"Jour") << i;
  }
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->GetText(), u"Mardi");

  // A click without a press opens nothing.
  combo->Click(12, 7);
  EXPECT_FALSE(liste.deroulee);
  combo->MouseDown(8, 12, 7);
  combo->Click(12, 7);
  EXPECT_TRUE(liste.deroulee);
  EXPECT_TRUE(combo->IsDroppedDown());
  EXPECT_FALSE(combo->IsMouseDown());
  EXPECT_EQ(liste.elements, 2);
  EXPECT_EQ(liste.indexDemande, 1);
  EXPECT_EQ(liste.largeurRef, combo->GetActualWidth());
  EXPECT_EQ(liste.hauteurRef, combo->GetActualHeight());
  EXPECT_EQ(liste.position, (TPoint{1010, 2005}));  // the owner's conversion
  EXPECT_EQ(liste.rectCombo, combo->GetBoundsRect());
  EXPECT_EQ(liste.police.Size(), h.tampon.Canvas().Font().Size());

  // A new press on the open combo closes the list and does not reopen it.
  combo->MouseDown(8, 12, 7);
  EXPECT_FALSE(liste.deroulee);
  EXPECT_FALSE(combo->IsDroppedDown());
  EXPECT_FALSE(combo->IsMouseDown());
  combo->Click(12, 7);
  EXPECT_FALSE(liste.deroulee);

  // Opened again, an item chosen: the index taken and announced.
  combo->MouseDown(8, 12, 7);
  combo->Click(12, 7);
  ASSERT_TRUE(liste.deroulee);
  liste.Choisir(0);
  EXPECT_FALSE(combo->IsDroppedDown());
  EXPECT_EQ(combo->GetItemIndex(), 0);
  EXPECT_EQ(ev.changements, 1);
  EXPECT_EQ(ev.dernierIndex, 0);

  // Disabled: neither a press nor a click opens it.
  combo->SetEnabled(false);
  combo->MouseDown(8, 12, 7);
  combo->Click(12, 7);
  EXPECT_FALSE(liste.deroulee);
}

TEST(DrawBoutons, LIndicationDuComboDonneLeTexteCoupe) {
  HoteBoutons h;
  TDrawCombobox* combo = h.Creer<TDrawCombobox>();
  combo->Items()->Add(u"Un texte bien trop long pour la case");
  combo->SetItemIndex(0);
  combo->SetWidthInChars(4);
  combo->SetBounds(0, 0, 0, 0);
  combo->SetVisible(true);
  combo->SetHot(false, combo->CharSize());
  EXPECT_EQ(combo->GetHintAt(2, 2), u"Un texte bien trop long pour la case");
  combo->SetHint(u"Choix");
  EXPECT_EQ(combo->GetHintAt(2, 2), u"Choix\r\nUn texte bien trop long pour la case");
  // A text that fits gives the hint alone.
  combo->Items()->Clear();
  combo->Items()->Add(u"A");
  combo->SetWidthInChars(20);
  combo->SetWidth(0);
  combo->SetHot(false, combo->CharSize());
  EXPECT_EQ(combo->GetHintAt(2, 2), u"Choix");
}

TEST(DrawBoutons, CaseACocherEtBoutonRadio) {
  HoteBoutons h;
  Evenements ev;
  TDrawCheckbox* cb = h.Creer<TDrawCheckbox>();
  cb->SetOnClick(TNotifyEvent(&ev, &Evenements::Clic));
  cb->SetCaption(u"Actif");
  cb->SetBounds(0, 0, 0, 0);
  cb->SetVisible(true);
  EXPECT_EQ(cb->GetActualHeight(), ScaleByFontHeight(11));
  // Box side twice, plus the caption.
  const int naturelle = cb->AutoWidth();
  EXPECT_EQ(naturelle, 2 * cb->GetActualHeight() + h.tampon.Canvas().TextWidth(u"Actif"));
  cb->Click(1, 1);
  EXPECT_FALSE(cb->GetChecked());
  EXPECT_EQ(ev.clics, 0);
  for (bool attendu : {true, false, true}) {
    cb->MouseDown(8, 1, 1);
    cb->Click(1, 1);
    EXPECT_EQ(cb->GetChecked(), attendu);
    EXPECT_FALSE(cb->IsMouseDown());
  }
  EXPECT_EQ(ev.clics, 3);
  // A handler that raises: the box is released all the same.
  ev.leverAuClic = true;
  cb->MouseDown(8, 1, 1);
  EXPECT_THROW(cb->Click(1, 1), std::runtime_error);
  EXPECT_FALSE(cb->IsMouseDown());
  EXPECT_FALSE(cb->GetChecked());
  ev.leverAuClic = false;
  // Disabled: nothing.
  cb->SetEnabled(false);
  cb->MouseDown(8, 1, 1);
  cb->Click(1, 1);
  EXPECT_FALSE(cb->GetChecked());

  TDrawRadioButton* rb = h.Creer<TDrawRadioButton>();
  rb->SetBounds(0, 20, 0, 0);
  rb->SetVisible(true);
  EXPECT_EQ(rb->GetActualHeight(), ScaleByFontHeight(13));
  EXPECT_EQ(rb->AutoWidth(), rb->GetActualHeight());  // no caption: the box alone
  for (int i = 0; i < 2; ++i) {  // a checked radio button stays checked
    rb->MouseDown(8, 1, 21);
    rb->Click(1, 21);
    EXPECT_TRUE(rb->GetChecked());
  }
  rb->SetOnCheck(TNotifyEvent(&ev, &Evenements::Coche));
  rb->SetChecked(false);
  EXPECT_EQ(ev.coches, 1);
  EXPECT_FALSE(rb->GetChecked());
  // The group index sets the unchanged state again: OnCheck fires again.
  rb->SetGroupIndex(3);
  EXPECT_EQ(ev.coches, 2);
  EXPECT_EQ(rb->GetGroupIndex(), 3);
  EXPECT_FALSE(rb->GetChecked());
  rb->MouseDown(8, 1, 21);
  rb->Click(1, 21);
  EXPECT_EQ(ev.coches, 3);
  EXPECT_TRUE(rb->GetChecked());
}

TEST(DrawBoutons, LaLegendeDeLaCaseEstCoupeeEnIndication) {
  HoteBoutons h;
  TDrawCheckbox* cb = h.Creer<TDrawCheckbox>();
  cb->SetCaption(u"Une légende beaucoup trop longue");
  cb->SetBounds(0, 0, 40, 0);
  cb->SetVisible(true);
  cb->SetHot(false, cb->CharSize());
  EXPECT_EQ(cb->GetHintAt(1, 1), u"Une légende beaucoup trop longue");
  cb->SetWidth(0);
  cb->SetHot(false, cb->CharSize());
  EXPECT_EQ(cb->GetHintAt(1, 1), u"");
  // Hot (the mouse over it, when a hint is asked), only the box is drawn, but
  // the caption's place stays known: a caption seen whole gives no hint, a
  // cut one still shows whole in it.
  cb->SetHot(true, cb->CharSize());
  EXPECT_EQ(cb->GetHintAt(1, 1), u"");
  cb->SetWidth(40);
  cb->SetHot(true, cb->CharSize());
  EXPECT_EQ(cb->GetHintAt(1, 1), u"Une légende beaucoup trop longue");
}

TEST(DrawBoutons, InterrupteurEtroitSansPiste) {
  HoteBoutons h;
  TDrawToggleSwitch* sw = h.Creer<TDrawToggleSwitch>();
  sw->SetTexts(u"Non", u"Oui");
  const int hauteur = sw->GetActualHeight();
  EXPECT_EQ(hauteur, ScaleByFontHeight(14));
  const int naturelle = sw->AutoWidth();
  TCanvas& c = h.tampon.Canvas();
  const TFontStyles style = c.Font().Style();
  c.Font().SetStyle(style + TFontStyles{fsBold});
  const int nonGras = c.TextWidth(u"Non");
  c.Font().SetStyle(style);
  const int oui = c.TextWidth(u"Oui");
  // Unchecked: the off text bold, the on text regular.
  EXPECT_EQ(naturelle, 2 * hauteur + nonGras + hauteur / 2 + oui + hauteur / 2);
  sw->SetBounds(0, 0, 0, 0);
  sw->SetVisible(true);
  sw->SetHot(false, sw->CharSize());
  EXPECT_FALSE(sw->TrackRect().IsEmpty());
  EXPECT_EQ(sw->TrackRect().Width(), 2 * hauteur);
  EXPECT_FALSE(sw->TextRectOn().IsEmpty());
  // Narrower than the off text plus the track: the off text only.
  sw->SetWidth(nonGras + hauteur);
  sw->SetHot(false, sw->CharSize());
  EXPECT_TRUE(sw->TrackRect().IsEmpty());
  EXPECT_FALSE(sw->TextRectOff().IsEmpty());

  // A click toggles and fires, released afterwards.
  Evenements ev;
  sw->SetOnClick(TNotifyEvent(&ev, &Evenements::Clic));
  sw->MouseDown(8, 1, 1);
  sw->Click(1, 1);
  EXPECT_TRUE(sw->GetChecked());
  EXPECT_EQ(ev.clics, 1);
  EXPECT_FALSE(sw->IsMouseDown());
  sw->Click(1, 1);
  EXPECT_TRUE(sw->GetChecked());
  // The hint: the hint text, else a cut text under the point.
  sw->SetWidth(0);
  sw->SetHot(false, sw->CharSize());
  const TRect off = sw->TextRectOff();
  EXPECT_EQ(sw->GetHintAt(off.Left + 1, off.Top + 1), u"");
  sw->SetWidth(nonGras / 2);
  sw->SetHot(false, sw->CharSize());
  EXPECT_EQ(sw->GetHintAt(sw->TextRectOff().Left + 1, sw->TextRectOff().Top + 1), u"Non");
  sw->SetHint(u"Bascule");
  EXPECT_EQ(sw->GetHintAt(0, 0), u"Bascule");
}

TEST(DrawBoutons, LegendeEtPictogrammeCoteACoteCentres) {
  essai_police::ChargerPoliceArdelFontEssai();
  HoteBoutons h;
  TDrawButton* b = h.Creer<TDrawButton>();
  b->SetArdelFontCode(ArdelFontCode(u"C_icon_user"), 16, 0);
  b->SetCaption(u"Utilisateur");
  b->SetBounds(10, 5, 160, 24);
  b->SetVisible(true);
  b->SetHot(false, b->CharSize());
  const TRect legende = b->CaptionRect();
  const TRect picto = b->PictureRect();
  EXPECT_FALSE(legende.IsEmpty());
  EXPECT_FALSE(picto.IsEmpty());
  // Default layout: the glyph right of the caption, the block centred.
  EXPECT_GE(picto.Left, legende.Right);
  const int gauche = legende.Left - 10, droite = 170 - picto.Right;
  EXPECT_NEAR(gauche, droite, 2 * b->GetMargin() + 2);
  // Layout 1: the glyph left of the caption.
  b->SetGlyphLayout(1);
  b->SetHot(false, b->CharSize());
  EXPECT_LE(b->PictureRect().Right, b->CaptionRect().Left);
  EXPECT_EQ(b->CaptionRect().Width(), legende.Width());

  // Ellipsis mode with a caption: a square of the text's height for the dots.
  TDrawButton* e = h.Creer<TDrawButton>();
  e->SetEllipsis(true);
  EXPECT_EQ(e->Glyph().FCodeChar, 0xF141);
  e->SetCaption(u"Plus");
  e->SetBounds(10, 30, 120, 24);
  e->SetVisible(true);
  e->SetHot(false, e->CharSize());
  const int texte = h.tampon.Canvas().TextHeight(u"Plus");
  EXPECT_EQ(e->PictureRect().Left - e->CaptionRect().Right, e->GetMargin());
  EXPECT_EQ(e->PictureRect().Width(), texte + 2 * e->GetMargin());
}

TEST(DrawBoutons, TaillesDuBoutonEtDeLImage) {
  HoteBoutons h;
  TDrawButton* b = h.Creer<TDrawButton>();
  // No caption, no picture: the text height of "0".
  EXPECT_EQ(b->AutoWidth(), b->CharSize().cy);
  EXPECT_EQ(b->GetActualHeight(), 2 * 2 + b->CharSize().cy);
  b->SetCaption(u"OK");
  const TSize ok = h.tampon.Canvas().TextExtent(u"OK");
  EXPECT_EQ(b->AutoWidth(), ok.cx + ok.cy);
  b->SetPictoSize(30, 0);
  EXPECT_EQ(b->GetActualWidth(), 30);
  EXPECT_EQ(b->PictoWidth(), 30);
  b->SetHeight(0);
  EXPECT_EQ(b->GetActualHeight(), std::max(30, 4 + b->CharSize().cy));
  b->SetHeight(12);
  EXPECT_EQ(b->GetActualHeight(), 12);  // the host's height limits it

  TDrawImage* img = h.Creer<TDrawImage>();
  EXPECT_FALSE(img->WantsCapture());
  EXPECT_EQ(img->GetActualHeight(), 0);
  img->SetArdelFontCode(0xE001, 20, 18);
  EXPECT_EQ(img->AutoWidth(), 18);
  EXPECT_EQ(img->GetActualHeight(), 20);
}

TEST(DrawBoutons, UnPngIntrouvableDonneLeRemplacantDeSeizePixels) {
  HoteBoutons h;
  TDrawButton* b = h.Creer<TDrawButton>();
  b->SetArdelFontCode(0xE001, 16, 0);
  EXPECT_NO_THROW(b->LoadPng(u"PNG_QUI_N_EXISTE_PAS"));
  ASSERT_NE(b->Png(), nullptr);
  EXPECT_EQ(b->Png()->Width(), 6 * 16);
  EXPECT_EQ(b->Png()->Height(), 16);
  EXPECT_EQ(b->PictoWidth(), 16);
  EXPECT_EQ(b->PictoHeight(), 16);
  EXPECT_FALSE(b->Glyph().Initialized());
  // Painted: the state image of the state, cut from the strip, at the picture's place.
  b->SetBounds(0, 0, 40, 24);
  b->SetVisible(true);
  b->SetHot(false, b->CharSize());
  EXPECT_EQ(b->PictureRect().Width(), 16);
}

namespace {
class BoutonMenu : public TDrawButton {
 public:
  using TDrawButton::TDrawButton;
  void PopupAt(int x, int y) override {
    ++menus;
    point = {x, y};
  }
  int menus = 0;
  TPoint point;
};
}  // namespace

TEST(DrawBoutons, LeMenuDuBoutonSousSonCoinBasGauche) {
  HoteBoutons h;
  BoutonMenu* b = h.Creer<BoutonMenu>();
  int menu = 0;
  b->SetPopup(&menu);
  b->SetBounds(10, 5, 30, 20);
  b->SetOffset({100, 200});
  b->SetVisible(true);
  b->Click(12, 7);
  EXPECT_EQ(b->menus, 0);  // not pressed
  b->MouseDown(8, 12, 7);
  b->Click(12, 7);
  EXPECT_EQ(b->menus, 1);
  EXPECT_EQ(b->point, (TPoint{110, 205 + b->GetActualHeight()}));
  b->SetEnabled(false);
  b->MouseDown(8, 12, 7);
  b->Click(12, 7);
  EXPECT_EQ(b->menus, 1);
}

TEST(DrawBoutons, LaZoneTransparenteNeRecoitQueLesClics) {
  HoteBoutons h;
  TTransparentZoneClick* z = h.Creer<TTransparentZoneClick>();
  EXPECT_FALSE(z->PtInControl({5, 5}));
  z->SetZoneRect(TRect{2, 3, 22, 13});
  EXPECT_TRUE(z->GetVisible());
  EXPECT_TRUE(z->PtInControl({5, 5}));
  EXPECT_EQ(z->GetBoundsRect(), (TRect{2, 3, 22, 13}));
  EXPECT_EQ(z->AutoWidth(), 0);
  // Nothing painted, even pressed.
  z->MouseDown(8, 5, 5);
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 20; ++y) ASSERT_EQ(h.tampon.Canvas().Pixel(x, y), clWhite) << x << "," << y;
  Evenements ev;
  z->SetOnClick(TNotifyEvent(&ev, &Evenements::Clic));
  z->Click(5, 5);
  EXPECT_EQ(ev.clics, 1);
}

TEST(DrawBoutons, UneCasePresseeGardeSaLegende) {
  HoteBoutons h;
  auto encre = [](TBitmap& b, const TRect& r) {
    int n = 0;
    for (int x = r.Left; x < r.Right; ++x)
      for (int y = r.Top; y < r.Bottom; ++y)
        if (b.Canvas().Pixel(x, y) != b.Canvas().Pixel(r.Right + 2, r.Top)) ++n;
    return n;
  };
  TDrawCheckbox* cb = h.Creer<TDrawCheckbox>();
  cb->SetCaption(u"Légende");
  cb->SetBounds(0, 0, 0, 0);
  cb->SetVisible(true);
  // Under the mouse, then pressed: Repaint paints the background again on
  // the window canvas, and the caption with it.
  cb->MouseMove(0, 2, 2);
  cb->MouseDown(8, 2, 2);
  ASSERT_TRUE(cb->IsHot());
  const TRect texte = cb->GetBoundsRect().Intersect(TRect{cb->GetActualHeight() + 1, 0, 200, 30});
  EXPECT_GT(encre(h.fenetre, texte), 0);
  // A hot paint alone (over the host's buffer) leaves the caption to the buffer.
  h.fenetre.Canvas().Brush().Style = bsSolid;
  h.fenetre.Canvas().Brush().Color = clWhite;
  h.fenetre.Canvas().FillRect(TRect{0, 0, 400, 60});
  cb->SetHot(true, cb->CharSize());
  EXPECT_EQ(encre(h.fenetre, texte), 0);

  TDrawToggleSwitch* sw = h.Creer<TDrawToggleSwitch>();
  sw->SetTexts(u"Non", u"Oui");
  sw->SetBounds(0, 30, 0, 0);
  sw->SetVisible(true);
  sw->MouseMove(0, 2, 32);
  sw->MouseDown(8, 2, 32);
  EXPECT_GT(encre(h.fenetre, sw->TextRectOff()), 0);
  EXPECT_GT(encre(h.fenetre, sw->TextRectOn()), 0);
}

TEST(DrawBoutons, LaFaceNormaleSombreEstLeFondDuControle) {
  const bool avant = OptionsLibrairies.GestionThemesVCL.ModeSombre;
  OptionsLibrairies.GestionThemesVCL.ModeSombre = false;
  EXPECT_EQ(CouleurFaceDessinee(TCtrlColors{}), clNone);  // the light default face
  EXPECT_EQ(CouleurFaceDessinee(TCtrlColors::CreateMulti(clNone, 0x123456, clNone)), clNone);
  OptionsLibrairies.GestionThemesVCL.ModeSombre = true;
  EXPECT_EQ(CouleurFaceDessinee(TCtrlColors{}), CouleurFondControle());
  EXPECT_EQ(CouleurFaceDessinee(TCtrlColors::CreateMulti(clNone, 0x123456, clNone)), 0x123456);
  // Painted: the face of a normal button is its background, taken from the host's canvas.
  HoteBoutons h;
  h.tampon.Canvas().Brush().Color = 0x202020;
  TDrawButton* b = h.Creer<TDrawButton>();
  b->SetArdelFontCode(0xE001, 14, 0);
  b->SetBounds(0, 0, 30, 22);
  EXPECT_EQ(b->GetColors().FClientColor, 0x202020);
  b->SetVisible(true);
  b->SetHot(false, b->CharSize());
  EXPECT_EQ(h.tampon.Canvas().Pixel(1, 1), 0x202020);
  EXPECT_EQ(h.tampon.Canvas().Pixel(0, 0), CouleurBordure());
  OptionsLibrairies.GestionThemesVCL.ModeSombre = avant;
}

TEST(DrawBoutons, LaFaceSuitLEtat) {
  HoteBoutons h;
  TDrawButton* b = h.Creer<TDrawButton>();
  b->SetArdelFontCode(0xE001, 14, 0);
  b->SetBounds(0, 0, 30, 22);
  b->SetVisible(true);
  auto face = [&](TBitmap& bmp) { return bmp.Canvas().Pixel(1, 1); };
  b->SetHot(false, b->CharSize());
  EXPECT_EQ(face(h.tampon), GrisNeutres[0]);
  b->SetHot(true, b->CharSize());  // hot: on the window canvas
  EXPECT_EQ(face(h.fenetre), GrisNeutres[3]);
  b->MouseDown(8, 3, 3);
  EXPECT_EQ(face(h.fenetre), GrisNeutres[7]);  // Click, pressed: hot
  b->MouseUp(8, 3, 3);
  b->SetChecked(true);
  b->SetHot(false, b->CharSize());
  EXPECT_EQ(face(h.tampon), GrisNeutres[7]);  // Down
  b->SetHot(true, b->CharSize());
  EXPECT_EQ(face(h.fenetre), GrisNeutres[8]);  // DownMouseOn
  b->SetEnabled(false);
  b->SetHot(false, b->CharSize());
  EXPECT_EQ(face(h.tampon), GrisNeutres[2]);
  // Held pressed from outside: shown pressed.
  b->SetEnabled(true);
  b->SetChecked(false);
  b->BeginPressLock();
  EXPECT_EQ(face(h.fenetre), GrisNeutres[7]);
  b->EndPressLock();
  EXPECT_EQ(face(h.tampon), GrisNeutres[0]);
}
