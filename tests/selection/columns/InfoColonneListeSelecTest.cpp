// The selection list's grid column: what it paints from the content's
// answers, read back through the grid's recording canvas (texts, the last
// picture) and from the grid's drawn controls after a real paint: check
// images by state, a cell the content declines to draw, drawn buttons and
// their room, glyphs, HTML built from data, grouping and total rows;
// screenshots at 96 and 144 PPI against the references of
// tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <string>
#include <vector>

#include "drawing/drawncontrols/NVDrawButtons.h"
#include "grid/core/NorvaneListe.h"
#include "grid/painting/CanvasExportCSV.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/grid/ImagesCellulesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_forms::Pomper;

namespace {

// A content whose every answer a test may set: texts "L r C c", check states, options per cell.
class TContenuEssaiColonneSelec : public TContenuSelec {
 public:
  TContenuEssaiColonneSelec() : TContenuSelec(false) {}

  // Row count that Remplir reports. Rows run from 0 to lignes - 1, so a test that names a higher
  // row than 3 raises it before Initialiser.
  int32_t lignes = 4;
  // Check states indexed by row. It may be shorter than the list: GetEtatCoche answers
  // cEtatDecoche for a row past its end, so a test fills just the rows it looks at.
  std::vector<TypeEtatCoche> etats;
  bool cocheModifiable = true;
  bool ligneCumul = false;
  bool cocheStyleCumul = false;
  // The answer of GetOptionsAffichageCellule and how the options are filled.
  bool dessiner = true;
  // These callbacks may stay empty: the matching override then gives a neutral answer (default
  // text, null picture, blank glyph, empty total) or leaves the options as received.
  std::function<void(int32_t, int32_t, TypeOptionsAffichageCellule&)> options;
  std::function<forms::TGraphic*(int32_t, int32_t, TypeOptionsAffichageImageCellule&)> image;
  std::function<TypeInfoChar(int32_t, int32_t)> glyphe;
  std::function<String(int32_t, int32_t)> texte;
  std::function<String(int32_t, int32_t)> total;
  // The edits: each call takes the next answer (accepted, row returned) and records the row it got.
  std::vector<std::pair<bool, int32_t>> reponsesEdition;
  // Log of the Editer calls in order: the mode and the row as received, before the scripted reply
  // overwrites it. Its size also picks the reply, so clearing it in mid-test would replay the
  // replies from the first.
  std::vector<std::pair<TypeModeEditionSelec, int32_t>> editions;
  // Number of DessinerCellule calls, which tells whether the content's own drawing hook was
  // reached. It counts paints, not cells, so tests should compare it with zero rather than with an
  // exact figure.
  int32_t apresPeinture = 0;
  int32_t doubleClicsTotal = 0;

  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  // Gives the count alone and leaves both vectors as they came.
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANombre, bool) override {
    ANombre = lignes;
    return false;
  }
  String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ALigne) override {
    if (texte) return texte(AColonne, ALigne);
    // The text names the row first although the parameters give the column first: column 1 of row
    // 2 reads "L2 C1".
    return u"L" + IntToStr(ALigne) + u" C" + IntToStr(AColonne);
  }
  String GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) override {
    return u"Colonne " + IntToStr(AColonne);
  }
  bool GetOptionsAffichageCellule(TListeSelec*, int32_t AColonne, int32_t ALigne,
                                  TypeOptionsAffichageCellule& AOptions) override {
    // The callback runs before the answer is returned, so options such as buttons are filled even
    // when dessiner is false. The test of a content that declines to draw depends on this.
    if (options) options(AColonne, ALigne, AOptions);
    return dessiner;
  }
  forms::TGraphic* GetImageCellule(TListeSelec*, int32_t AColonne, int32_t ALigne,
                                   TypeOptionsAffichageImageCellule& AOptions) override {
    return image ? image(AColonne, ALigne, AOptions) : nullptr;
  }
  TypeInfoChar GetCaractereCellule(TListeSelec*, int32_t AColonne, int32_t ALigne,
                                   const TypeOptionsAffichageCellule&) override {
    return glyphe ? glyphe(AColonne, ALigne) : TypeInfoChar{};
  }
  String GetTexteTotal(TListeSelec*, int32_t AColonne, int32_t ALigneTotal,
                       TypeOptionsAffichageCellule&) override {
    return total ? total(AColonne, ALigneTotal) : String();
  }
  void SurDoubleClicTotal(TListeSelec*, int32_t, int32_t) override { ++doubleClicsTotal; }
  // Grouping rows are numbered by their row.
  bool NumeroEnLigne(uint32_t ANumero, int32_t& ARang) override {
    ARang = static_cast<int32_t>(ANumero);
    return true;
  }
  bool Editer(TListeSelec*, TypeModeEditionSelec AMode, int32_t, int32_t& ARang) override {
    // The row is logged before ARang is replaced; the other way round, the log would hold the
    // reply instead of the row the column asked to edit.
    editions.emplace_back(AMode, ARang);
    // Calls beyond the script are refused and leave ARang alone. With one reply, the second call
    // makes the size 2, which exceeds 1. A column that edits once too often therefore stops, and
    // the extra call still shows in the log.
    if (editions.size() > reponsesEdition.size()) return false;
    const auto [accepte, rang] = reponsesEdition[editions.size() - 1];
    ARang = rang;
    return accepte;
  }
  String GetHintTotal(TListeSelec*, int32_t AColonne, int32_t ALigneTotal) override {
    return u"Total " + IntToStr(AColonne) + u"/" + IntToStr(ALigneTotal);
  }
  void DessinerCellule(TListeSelec*, int32_t, int32_t, const TypeOptionsAffichageCellule&, forms::TCanvas*,
                       const forms::TRect&) override {
    ++apresPeinture;
  }
  TypeEtatCoche GetEtatCoche(TListeSelec*, int32_t ALigne) override {
    // Both bounds are tested before indexing, because a row can be negative (the creation row is
    // -1) or lie past the states a test supplied.
    return ALigne >= 0 && ALigne < static_cast<int32_t>(etats.size()) ? etats[static_cast<size_t>(ALigne)]
                                                                      : cEtatDecoche;
  }
  bool EstCocheModifiable(int32_t) override { return cocheModifiable; }
  bool EstLigneCumul(TListeSelec*, int32_t) override { return ligneCumul; }
  bool EstCocheStyleCumul(int32_t) override { return cocheStyleCumul; }
};

// A form with one list on an offscreen window.
struct ColonneSelecEssai : essai_selection::FicheListeSelecEssai {
  TContenuEssaiColonneSelec contenu;

  ColonneSelecEssai() : FicheListeSelecEssai(nullptr, 460, 420) {
    // Without an owner the list would size itself to its content.
    liste->SetAlign(forms::alClient);
  }
  // The form is torn down in this destructor's body, while contenu still exists. C++ destroys this
  // struct's members before its base part, so leaving the teardown to the base would let the list
  // outlive the content it was given.
  ~ColonneSelecEssai() { Detruire(); }
  // The last picture the column paints into a data cell (content column and row), recorded.
  forms::TGraphic* ImagePeinte(int32_t AColonne, int32_t ALigne) {
    TNorvaneListe& g = Grille();
    TCanvasExportCSV canevas(*g.GetCanvasCourant(), g.Echelle(4), g.Echelle(2), meCSV);
    // The grid now holds the address of a local canvas. It must be reset to null before this
    // function returns, or a later paint would use a destroyed object.
    g.SetCanvasExport(&canevas);
    const int32_t row = ALigne + g.FixedRows();
    const int32_t col = liste->ColonneContenuVersColonneListe(AColonne);
    forms::TRect r = g.CellRect(col, row, false);
    // The cell is opened on the recording canvas before it is painted, so that what is read
    // afterwards belongs to this cell.
    canevas.PrepareNextCellExportCSV(r);
    liste->ColonneListe(AColonne)->DessinerCellule(col, row, r, TListOstraDrawState{});
    g.SetCanvasExport(nullptr);
    return canevas.Graphic();
  }
};

// Builds a three-dot button request for a cell. Tests find the drawn button again by ANom through
// ChercherBouton, so a test that puts buttons in several cells adds the row or column to the name.
TypeBoutonCellule BoutonTroisPoints(StringView ANom, TPicTextPosition APos) {
  TypeBoutonCellule b;
  b.Nom = String(ANom);
  b.GenreBouton = GB_Autre;
  b.Btn3Pts = true;
  b.Hint = u"Choisir";
  b.Pos = APos;
  return b;
}

}  // namespace

// Crosses the row's check state with whether it can be changed, the list's read-only option and
// the two grouping flags, then compares the painted picture with the expected one by address.
TEST(InfoColonneListeSelec, LesImagesDeCocheSuiventLEtatLaModificationEtLeStyleDeLaLigne) {
  // Every check picture, large and small, in the program's resources: the recording canvas keeps the
  // last picture painted, which tells the kind and the size.
  const essai_grille::GrilleInitialisee grilleInitialisee;
  const essai_images::CacheImagesPublie cacheImages;
  std::vector<TypeRessource> images;
  int teinte = 0;
  for (TypeCocheSelec coche : {csCocheVerteAvecCadre, csCocheGriseAvecCadre, csCocheVideAvecCadre,
                               csCocheVerteInactiveAvecCadre, csCocheGriseInactiveAvecCadre,
                               csCocheVideInactiveAvecCadre})
    for (bool petite : {false, true}) {
      // Gives the twelve pictures distinct colours: six kinds in two sizes take teinte from 16 to
      // 192, so the first is (16, 239, 80) and the last (192, 63, 80).
      teinte += 16;
      // The name comes from the same function the painter uses, so ImageCoche finds these pictures
      // without the test spelling out any resource name.
      images.push_back(essai_grille::ImageUnieEssai(TPeintreCellules::NomImageCoche(coche, petite), petite ? 12 : 16,
                                                    petite ? 12 : 16, qRgb(teinte, 255 - teinte, 80)));
    }
  essai_images::RessourcesEssai ressources(std::move(images));
  struct Cas {
    TypeEtatCoche etat;
    bool modifiable, lectureSeule, cumul, styleCumul;
    TypeCocheSelec attendue;
    bool petite;
  };
  // The first five cases vary the state alone; the pseudo states share the picture of their plain
  // state. The next three show that an unchangeable check or a read-only list gives the inactive
  // picture, the third being changeable yet read-only. In the last two, either grouping flag alone
  // is enough for the large picture.
  const std::vector<Cas> cas{
      {cEtatDecoche, true, false, false, false, csCocheVideAvecCadre, true},
      {cEtatCoche, true, false, false, false, csCocheVerteAvecCadre, true},
      {cEtatPseudoCoche, true, false, false, false, csCocheVerteAvecCadre, true},
      {cEtatMixte, true, false, false, false, csCocheGriseAvecCadre, true},
      {cEtatPseudoMixte, true, false, false, false, csCocheGriseAvecCadre, true},
      {cEtatDecoche, false, false, false, false, csCocheVideInactiveAvecCadre, true},
      {cEtatCoche, false, false, false, false, csCocheVerteInactiveAvecCadre, true},
      {cEtatMixte, true, true, false, false, csCocheGriseInactiveAvecCadre, true},
      {cEtatCoche, true, false, true, false, csCocheVerteAvecCadre, false},
      {cEtatDecoche, true, false, false, true, csCocheVideAvecCadre, false},
  };
  for (const Cas& c : cas) {
    ColonneSelecEssai e;
    // Two states because the cell examined is in row 1; with one, that row would fall back to
    // cEtatDecoche whatever the case says.
    e.contenu.etats = {c.etat, c.etat};
    ASSERT_NE(e.liste, nullptr);
    e.contenu.cocheModifiable = c.modifiable;
    e.contenu.ligneCumul = c.cumul;
    e.contenu.cocheStyleCumul = c.styleCumul;
    e.liste->DefinirColonnes({0}, {10});
    TypeOptionsListeSelec options{cSelecAvecCheck};
    if (c.lectureSeule) options.Include(cSelecLectureSeule);
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, options));
    forms::TGraphic* attendue = TPeintreCellules::ImageCoche(c.attendue, c.petite);
    // Without this stop, a missing resource would make the expected picture null, and a column
    // that painted nothing would then pass the comparison below.
    ASSERT_NE(attendue, nullptr) << static_cast<int>(c.attendue);
    EXPECT_EQ(e.ImagePeinte(-1, 1), attendue)
        << "etat " << static_cast<int>(c.etat) << " modifiable " << c.modifiable << " lecture seule "
        << c.lectureSeule << " cumul " << c.cumul << " style cumul " << c.styleCumul;
  }
}

TEST(InfoColonneListeSelec, UneListeQuiNePrendPlusLaMainPeintSesCochesInactivesEtNEditePlusSesCellules) {
  // The active and the inactive checked pictures in two colours; the list painted for real and the
  // middle of its first row's check read on the picture. Whatever keeps the list from the person's
  // clicks (the list itself disabled, a panel holding it, its inner panel or grid) draws it disabled.
  const essai_grille::GrilleInitialisee grilleInitialisee;
  const essai_images::CacheImagesPublie cacheImages;
  // Flat colours far apart, so a single pixel is enough to tell which of the two pictures was
  // painted.
  const QRgb active = qRgb(0, 200, 0), inactive = qRgb(150, 150, 150);
  essai_images::RessourcesEssai ressources(
      {essai_grille::ImageUnieEssai(TPeintreCellules::NomImageCoche(csCocheVerteAvecCadre, true), 12, 12, active),
       essai_grille::ImageUnieEssai(TPeintreCellules::NomImageCoche(csCocheVerteInactiveAvecCadre, true), 12, 12,
                                    inactive)});
  // A case is a function rather than a control because the list and its panel are built anew for
  // each case and do not exist when the table is written.
  struct Cas {
    const char* nom;
    std::function<forms::TControl*(TListeSelec*, forms::TWinControl*)> controle;
  };
  const std::vector<Cas> cas{
      {"la liste", [](TListeSelec* l, forms::TWinControl*) -> forms::TControl* { return l; }},
      {"le panneau qui la tient", [](TListeSelec*, forms::TWinControl* p) -> forms::TControl* { return p; }},
      {"son panneau de liste", [](TListeSelec* l, forms::TWinControl*) -> forms::TControl* { return l->ListeChoix(); }},
      {"sa grille", [](TListeSelec* l, forms::TWinControl*) -> forms::TControl* { return l->Grille(); }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ColonneSelecEssai e;
    // A panel is slipped between the form and the list, so that one case can disable a parent of
    // the list without touching the list itself.
    auto* panneau = new forms::TPanel(e.fiche);
    panneau->SetParent(e.fiche);
    panneau->SetAlign(forms::alClient);
    e.liste->SetParent(panneau);
    e.contenu.etats = {cEtatCoche, cEtatCoche};
    e.liste->DefinirColonnes({0}, {10});
    // The double-click option and the editable column below make EstCelluleEditable true at the
    // start; otherwise its being false after disabling would prove nothing.
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecCheck, cSelecEditableDoubleClic}));
    e.liste->DefinirColonnesEditables({0}, {});
    e.Montrer();
    TNorvaneListe& g = e.Grille();
    // Check cell of the first data row, which is grid row FixedRows(). It is measured once and
    // reused, since disabling a control does not move the cell.
    const forms::TRect coche = g.CellRect(e.liste->ColonneContenuVersColonneListe(-1), g.FixedRows(), false);
    // Lets pending messages run before capturing, so that the repaint caused by SetEnabled is on
    // the picture; a capture taken at once could still show the earlier state.
    auto couleur = [&]() {
      Pomper();
      return forms::qt::Capture(&g).pixel((coche.Left + coche.Right) / 2, (coche.Top + coche.Bottom) / 2);
    };
    // Fatal on purpose: if the enabled list does not show the active colour in the middle of the
    // cell, the later readings mean nothing.
    ASSERT_EQ(couleur(), active);
    EXPECT_TRUE(e.liste->EstCelluleEditable(0, 0));
    forms::TControl* controle = c.controle(e.liste, panneau);
    controle->SetEnabled(false);
    EXPECT_FALSE(e.liste->EstActive());
    EXPECT_EQ(couleur(), inactive);
    EXPECT_FALSE(e.liste->EstCelluleEditable(0, 0));
    // Enabling the control again must restore both the picture and the editing, which shows that
    // the disabled state is derived from the controls and not left behind in the list.
    controle->SetEnabled(true);
    EXPECT_EQ(couleur(), active);
    EXPECT_TRUE(e.liste->EstCelluleEditable(0, 0));
  }
}

// Declining to draw suppresses the cell's text but neither its buttons nor the content's hook,
// which the three groups of checks below read separately.
TEST(InfoColonneListeSelec, UnContenuQuiRefuseDeDessinerNePeintPasDeTexteMaisSesBoutonsEtSonCrochet) {
  ColonneSelecEssai e;
  e.contenu.dessiner = false;
  e.contenu.options = [](int32_t, int32_t ALigne, TypeOptionsAffichageCellule& AOptions) {
    if (ALigne == 1) AOptions.FBoutonsCellule.push_back(BoutonTroisPoints(u"BoutonLigne1", ptpRightPicCenterTxt));
  };
  e.liste->DefinirColonnes({0, 1}, {10, 10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  e.Montrer();
  // Texte takes a grid row, hence the fixed rows added to the content row.
  EXPECT_EQ(e.Texte(0, 1 + e.Grille().FixedRows()), u"");
  EXPECT_EQ(e.Texte(1, 2 + e.Grille().FixedRows()), u"");
  EXPECT_GT(e.contenu.apresPeinture, 0);
  TDrawButton* bouton = e.Grille().ChercherBouton(u"BoutonLigne1");
  ASSERT_NE(bouton, nullptr);
  EXPECT_TRUE(bouton->GetVisible());
  // Placed at the right of its cell, vertically centred.
  const forms::TRect cellule = e.Grille().CellRect(0, 1 + e.Grille().FixedRows(), false);
  EXPECT_LE(bouton->GetBoundsRect().Right, cellule.Right);
  EXPECT_GT(bouton->GetBoundsRect().Left, cellule.Left + cellule.Width() / 2);

  // The same content drawing: the texts come back.
  e.contenu.dessiner = true;
  // Only the flag changed, with no new Initialiser: the content is asked again when the cell is
  // painted, so nothing from the refusal may be kept.
  EXPECT_EQ(e.Texte(1, 2 + e.Grille().FixedRows()), u"L2 C1");
}

// One button request goes to a column too narrow for it and one to a column with room. Both
// buttons are created, but only the second is made visible.
TEST(InfoColonneListeSelec, UnBoutonPlusLargeQueSaCelluleNestNiPlaceNiMontre) {
  ColonneSelecEssai e;
  e.contenu.options = [](int32_t AColonne, int32_t ALigne, TypeOptionsAffichageCellule& AOptions) {
    if (ALigne == 0)
      AOptions.FBoutonsCellule.push_back(BoutonTroisPoints(u"Bouton" + IntToStr(AColonne), ptpLeftPicCenterTxt));
  };
  // Column 0 much narrower than a button, column 1 wide.
  e.liste->DefinirColonnes({0, 1}, {-10, 10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  e.Montrer();
  TDrawButton* etroit = e.Grille().ChercherBouton(u"Bouton0");
  TDrawButton* large = e.Grille().ChercherBouton(u"Bouton1");
  ASSERT_NE(large, nullptr);
  EXPECT_TRUE(large->GetVisible());
  ASSERT_NE(etroit, nullptr);
  // Confirms the premise of the case: the button really is at least as wide as its column. If
  // default sizes change and this fails, the width given to DefinirColonnes needs adjusting, not
  // the visibility check.
  EXPECT_GE(etroit->GetActualWidth(), e.Grille().GetColWidths(0));
  EXPECT_FALSE(etroit->GetVisible());
  // The text of the wide cell starts after its button.
  const forms::TRect cellule = e.Grille().CellRect(1, e.Grille().FixedRows(), false);
  // The left position puts the button two scaled pixels inside the cell's left edge.
  EXPECT_EQ(large->GetBoundsRect().Left, cellule.Left + e.Grille().Echelle(2));
}

// The glyph's alignment comes from the image options, so the image callback sets HAlign even
// though it returns no picture. A centred glyph takes the whole cell and the text is dropped; on
// either side the text remains.
TEST(InfoColonneListeSelec, UnGlypheCentreNeLaissePasDeTexteUnGlypheAGaucheLeLaisse) {
  struct Cas {
    forms::TTextAlign alignement;
    bool texte;
  };
  for (const Cas& c : std::vector<Cas>{{forms::taCenter, false}, {forms::taLeftJustify, true},
                                       {forms::taRightJustify, true}}) {
    ColonneSelecEssai e;
    e.contenu.glyphe = [](int32_t, int32_t) { return TypeInfoChar::CreateBasic(0xE001, 0, efsNormal, rNormal); };
    e.contenu.image = [&c](int32_t, int32_t, TypeOptionsAffichageImageCellule& AOptions) -> forms::TGraphic* {
      AOptions.HAlign = c.alignement;
      return nullptr;
    };
    e.liste->DefinirColonnes({0}, {10});
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
    const std::u16string texte = e.Texte(0, e.Grille().FixedRows());
    // Searches for the text instead of comparing the whole string, so a glyph character recorded
    // beside it would not matter.
    EXPECT_EQ(texte.find(u"L0 C0") != std::u16string::npos, c.texte) << static_cast<int>(c.alignement);
  }
}

TEST(InfoColonneListeSelec, UnePhotoPourLExportSeulementNeMontreSonTexteQuALExport) {
  ColonneSelecEssai e;
  forms::TBitmap photo;
  photo.SetSize(12, 12);
  e.contenu.image = [&photo](int32_t, int32_t ALigne, TypeOptionsAffichageImageCellule& AOptions) -> forms::TGraphic* {
    AOptions.TextePourExportCSVUniquement = ALigne == 0;
    return &photo;
  };
  e.liste->DefinirColonnes({0}, {10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  // Read through the recording canvas, the grid is exporting: the text is there.
  EXPECT_EQ(e.Texte(0, e.Grille().FixedRows()), u"L0 C0");
  // The picture widens the column's automatic width.
  EXPECT_EQ(e.liste->ColonneListe(0)->MargeLargeurMaxCol(), 12 + e.Grille().Echelle(8));
}

TEST(InfoColonneListeSelec, LeHtmlDUnContenuMontreLesDonneesCommeDuTexte) {
  ColonneSelecEssai e;
  // A server's name that looks like markup, written into the content's HTML as data.
  const String nom = u"<b>x</b> & <a href=\"file:///etc/passwd\">lien</a>";
  e.contenu.options = [](int32_t, int32_t, TypeOptionsAffichageCellule& AOptions) { AOptions.AfficherHtml(false); };
  e.contenu.texte = [&nom](int32_t, int32_t ALigne) {
    // The italic tags are the content's own markup and stay active, while the name goes through
    // TexteHtml first. Joining the name without that call would let its tags be interpreted.
    return ALigne == 0 ? u"<i>Serveur</i> " + TInfoColonneListeSelec::TexteHtml(nom) : String(u"<i>Autre</i>");
  };
  e.liste->DefinirColonnes({0}, {10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  e.Montrer();
  const std::u16string texte = e.Texte(0, e.Grille().FixedRows());
  EXPECT_NE(texte.find(u"Serveur"), std::u16string::npos) << std::string(texte.begin(), texte.end());
  // The tags inside the name come back as visible characters, so they were shown as text and not
  // obeyed.
  EXPECT_NE(texte.find(u"<b>x</b> & <a href=\"file:///etc/passwd\">lien</a>"), std::u16string::npos)
      << std::string(texte.begin(), texte.end());
  // Covers the five characters that TexteHtml must replace. The ampersands it introduces are not
  // escaped a second time: "<" gives "&lt;", not "&amp;lt;".
  EXPECT_EQ(TInfoColonneListeSelec::TexteHtml(u"a<b>&\"'"), u"a&lt;b&gt;&amp;&quot;&#39;");
}

TEST(InfoColonneListeSelec, LesLignesDuBasDemandentTexteDoubleClicEtBulleAuContenu) {
  ColonneSelecEssai e;
  // This text uses a colon where the content's hint uses a slash, so a mix-up between the two
  // answers would show in the comparisons.
  e.contenu.total = [](int32_t AColonne, int32_t ALigneTotal) {
    return u"Total " + IntToStr(AColonne) + u":" + IntToStr(ALigneTotal);
  };
  e.liste->DefinirColonnes({0, 1}, {10, 10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecCheck}));
  e.liste->DefinirLignesBas(1, {1});
  e.Montrer();
  // The bottom rows' cells start at content column 1's grid column.
  EXPECT_EQ(e.liste->ColonneDebutLignesBas(), 2);
  TInfoColonneListeSelec* colonne = e.liste->ColonneListe(1);
  // The hint is asked with the column's content number, 1, not its grid position, 2, which the
  // check column shifts by one.
  EXPECT_EQ(colonne->HintFixedBottomRow(0), u"Total 1/0");
  colonne->DoubleClickFixedBottomRow(0, 0);
  EXPECT_EQ(e.contenu.doubleClicsTotal, 1);
  std::vector<String> lignes;
  TNorvaneListe& g = e.Grille();
  TCanvasExportCSV canevas(*g.GetCanvasCourant(), g.Echelle(4), g.Echelle(2), meCSV);
  g.SetCanvasExport(&canevas);
  // The bottom-row methods are called directly with a rectangle of the test's choosing; the texts
  // do not depend on where the row really lies.
  canevas.PrepareNextCellExportCSV(forms::TRect{0, 0, 100, 20});
  colonne->DessinerFixedBottomRow(0, 0, forms::TRect{0, 0, 100, 20}, TListOstraDrawState{});
  // Read before the next cell is prepared, since the same canvas is used again for the title.
  const String cellule = canevas.GetTexte();
  canevas.PrepareNextCellExportCSV(forms::TRect{0, 0, 100, 20});
  // Here 1 is a grid column: with the check column at 0, it stands for content column 0. The title
  // therefore reads "Total 0:0" although it is asked of content column 1's object.
  colonne->DessinerFixedBottomRowTitre(1, 0, forms::TRect{0, 0, 100, 20}, TListOstraDrawState{});
  const String titre = canevas.GetTexte();
  // The grid lets go of the local canvas before it is destroyed at the end of the test.
  g.SetCanvasExport(nullptr);
  EXPECT_EQ(std::u16string(cellule), u"Total 1:0");
  EXPECT_EQ(std::u16string(titre), u"Total 0:0");
}

TEST(InfoColonneListeSelec, CapturesDUneListeAvecImagesGlyphesBoutonsRegroupementEtTotal) {
  // Loaded before anything is painted, because the glyphs of column 1 are drawn with this font.
  essai_police::ChargerPoliceArdelFontEssai();
  ColonneSelecEssai e;
  forms::TBitmap photo;
  photo.SetSize(14, 14);
  photo.Canvas().Brush().Color = static_cast<forms::TColor>(0x3C8C28);
  photo.Canvas().FillRect(forms::TRect{0, 0, 14, 14});
  photo.Canvas().Brush().Color = static_cast<forms::TColor>(0xFFFFFF);
  // A 6 by 6 square in the middle of the 14 by 14 picture, leaving 4 pixels on each side, so a
  // shifted or cropped picture shows in the screenshot.
  photo.Canvas().FillRect(forms::TRect{4, 4, 10, 10});
  // Row 0 is the grouping row and rows 1 to 4 are servers; the callbacks below all single out row
  // 0 on that basis.
  e.contenu.lignes = 5;
  e.contenu.etats = {cEtatDecoche, cEtatCoche, cEtatDecoche, cEtatCoche, cEtatMixte};
  e.contenu.texte = [](int32_t AColonne, int32_t ALigne) -> String {
    if (ALigne == 0) return AColonne == 0 ? String(u"Site de Lyon") : String();
    // The empty first entry keeps the array in step with the row numbers, so that ALigne indexes
    // it directly.
    static const char16_t* const serveurs[] = {u"", u"alpha", u"beta", u"gamma", u"delta"};
    switch (AColonne) {
      case 0:
        return serveurs[ALigne];
      case 1:
        return ALigne % 2 ? String(u"Démarré") : String(u"Arrêté");
      default:
        // Rows 1 to 4 give 12, 24, 36 and 48, whose sum is the 120 shown in the total row.
        // Changing the factor or the number of rows means changing that text too.
        return IntToStr(ALigne * 12) + u" Mo";
    }
  };
  e.contenu.options = [](int32_t AColonne, int32_t ALigne, TypeOptionsAffichageCellule& AOptions) {
    if (ALigne == 0) {
      // Returns at once so that the grouping row gets neither the right alignment nor a button.
      AOptions.InitCumul(1, false);
      return;
    }
    if (AColonne == 2) {
      AOptions.HAlign = forms::taRightJustify;
      AOptions.FBoutonsCellule.push_back(BoutonTroisPoints(u"Details" + IntToStr(ALigne), ptpLeftPicCenterTxt));
    }
  };
  e.contenu.image = [&photo](int32_t AColonne, int32_t ALigne,
                             TypeOptionsAffichageImageCellule& AOptions) -> forms::TGraphic* {
    if (ALigne == 0) return nullptr;
    // Set before the column is tested because column 1, which has no picture, needs it as well:
    // its glyph takes this alignment, and a centred one would remove the text.
    AOptions.HAlign = forms::taLeftJustify;
    return AColonne == 0 ? &photo : nullptr;
  };
  e.contenu.glyphe = [](int32_t AColonne, int32_t ALigne) {
    if (AColonne != 1 || ALigne == 0) return TypeInfoChar{};
    // The same parity test as the state text, so odd rows pair "Démarré" with the information
    // glyph and even rows pair "Arrêté" with the exclamation glyph.
    return TypeInfoChar::CreateBasic(ArdelFontSuperpositionCode(ALigne % 2 ? fsInformation : fsExclamation),
                                     ALigne % 2 ? forms::TColor(0x2E7D32) : forms::TColor(0x0000C0), efsNormal,
                                     rNormal);
  };
  e.contenu.total = [](int32_t AColonne, int32_t) -> String {
    return AColonne == 2 ? String(u"120 Mo") : AColonne == 1 ? String(u"Total") : String();
  };
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1, 2}, {15, 12, 12});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecCheck}));
  e.liste->DefinirLignesBas(1, {1});
  e.Montrer();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-selec-colonnes-96"));

  forms::Application()->SetMainForm(e.fiche);
  // The form already shown is rescaled instead of built again, so this capture also checks that
  // widths, buttons and glyphs follow a change of PPI. Messages are then pumped so the new layout
  // is painted before the capture.
  e.fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-selec-colonnes-144"));
}

// AppliquerProcedureEdition edits a row, then looks at the row the content hands back. The next
// row ends the call and asks the grid to continue, the same row or a refusal stops it, and a row
// elsewhere leads to another edit within the same call.
TEST(InfoColonneListeSelec, LEditionEnPlaceContinueSurLaLigneSuivanteEtRepriseSurUneLigneAnterieure) {
  struct Cas {
    const char* nom;
    std::vector<std::pair<bool, int32_t>> reponses;
    std::vector<int32_t> lignesEditees;
    bool continuer;
  };
  // Editing starts on row 1. A reply of 0 lies before it, so row 1 is edited again, and the reply
  // 2 then continues: rows {1, 1}. A reply of 4 jumps ahead, so row 4 is edited, and its reply 5
  // is the next row: rows {1, 4}.
  const std::vector<Cas> cas{
      {"la ligne suivante", {{true, 2}}, {1}, true},
      {"la meme ligne", {{true, 1}}, {1}, false},
      {"refusee vers la suivante", {{false, 2}}, {1}, false},
      {"une ligne avant puis la suivante", {{true, 0}, {true, 2}}, {1, 1}, true},
      {"trois lignes plus loin puis la suivante", {{true, 4}, {true, 5}}, {1, 4}, true},
  };
  for (const Cas& c : cas) {
    ColonneSelecEssai e;
    // The default of 4 rows would end at row 3, and the last case needs rows 4 and 5.
    e.contenu.lignes = 8;
    e.contenu.reponsesEdition = c.reponses;
    e.liste->DefinirColonnes({0}, {10});
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecEditableDoubleClic}));
    e.liste->DefinirColonnesEditables({0}, {});
    // Starts on a key that no case expects, as continuer starts on the opposite of its expected
    // value, so a method that leaves either one unwritten fails.
    TypeToucheDeValidation touche = tvFlecheHaut;
    bool continuer = !c.continuer;
    e.liste->ColonneListe(0)->AppliquerProcedureEdition(0, 1 + e.Grille().FixedRows(), touche, continuer);
    std::vector<int32_t> lignes;
    for (const auto& [mode, ligne] : e.contenu.editions) {
      EXPECT_EQ(mode, cEditSelecCellule) << c.nom;
      lignes.push_back(ligne);
    }
    // Comparing the whole sequence also checks the number of calls, because an edit beyond the
    // script is logged before it is refused.
    EXPECT_EQ(lignes, c.lignesEditees) << c.nom;
    EXPECT_EQ(continuer, c.continuer) << c.nom;
    EXPECT_EQ(touche, c.continuer ? tvRetour : tvAucune) << c.nom;
  }
  // A row reached several rows further becomes the list's one selected row.
  ColonneSelecEssai e;
  e.contenu.lignes = 8;
  // The first reply moves from row 1 to row 4; the second hands back row 4 itself, which ends the
  // editing there and leaves that row selected.
  e.contenu.reponsesEdition = {{true, 4}, {true, 4}};
  e.liste->DefinirColonnes({0}, {10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecEditableDoubleClic}));
  e.liste->DefinirColonnesEditables({0}, {});
  TypeToucheDeValidation touche = tvAucune;
  bool continuer = false;
  e.liste->ColonneListe(0)->AppliquerProcedureEdition(0, 1 + e.Grille().FixedRows(), touche, continuer);
  EXPECT_EQ(e.liste->GetLignesSelectionnees(), std::vector<int32_t>{4});
}

TEST(InfoColonneListeSelec, LEditionDeLaLigneDeCreationContinueJusquALaDerniereColonne) {
  struct Cas {
    int32_t colonne;
    bool iterer, accepte, continuer;
  };
  // Accepting column 0 moves on to column 1. Column 1 is the last, so it stops there unless
  // cSelecItererCreation lets the creation start over. A refusal stops at once, even with a column
  // left.
  for (const Cas& c : std::vector<Cas>{{0, false, true, true},
                                       {1, false, true, false},
                                       {1, true, true, true},
                                       {0, false, false, false}}) {
    ColonneSelecEssai e;
    e.contenu.reponsesEdition = {{c.accepte, -1}};
    e.liste->DefinirColonnes({0, 1}, {10, 10});
    TypeOptionsListeSelec options{cSelecAvecLigneNouveau, cSelecEditableDoubleClic};
    if (c.iterer) options.Include(cSelecItererCreation);
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, options));
    e.liste->DefinirColonnesEditables({0, 1}, {0, 1});
    TypeToucheDeValidation touche = tvAucune;
    bool continuer = !c.continuer;
    // The creation row is the last of the fixed rows, just above the first data row, hence
    // FixedRows() - 1; the content knows it as row -1.
    e.liste->ColonneListe(c.colonne)->AppliquerProcedureEdition(c.colonne, e.Grille().FixedRows() - 1, touche,
                                                                continuer);
    // One call exactly: the column edits its own cell and reports through continuer, leaving it to
    // the caller to go on to the next column.
    ASSERT_EQ(e.contenu.editions.size(), 1u);
    EXPECT_EQ(e.contenu.editions[0].first, cEditSelecNouveau);
    EXPECT_EQ(continuer, c.continuer) << c.colonne << " " << c.iterer << " " << c.accepte;
  }
}

// A grouping row's description is completed differently with and without a check column, yet the
// call answers true in both cases, and for the check column too.
TEST(InfoColonneListeSelec, LaDescriptionDUneLigneDeRegroupementRepondToujoursVrai) {
  for (bool avecCoche : {false, true}) {
    ColonneSelecEssai e;
    e.contenu.options = [](int32_t, int32_t, TypeOptionsAffichageCellule& AOptions) { AOptions.InitCumul(1, false); };
    e.liste->DefinirColonnes({0, 1}, {10, 10});
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, avecCoche ? TypeOptionsListeSelec{cSelecAvecCheck}
                                                           : TypeOptionsListeSelec{}));
    TypeInfoCumul cumul = TypeInfoCumul::CreateLevel(true, 1, 2, dcLigne);
    TypeInfosCell infos;
    EXPECT_TRUE(e.liste->ColonneListe(0)->CompleterInfosCumul(2, cumul, infos));
    if (avecCoche) {
      // The check column keeps its cell: the row's text is the column's own, from the first content column.
      EXPECT_EQ(cumul.DessinCumul, dcLigneCustom);
      // Grid position of the first content column, which is 1 because the check column occupies
      // position 0.
      EXPECT_EQ(cumul.CustomColIndex, 1);
      // A fresh description, because the call above has already changed the first one.
      TypeInfoCumul cumulCoche = TypeInfoCumul::CreateLevel(true, 1, 2, dcLigne);
      EXPECT_TRUE(e.liste->ColonneListe(-1)->CompleterInfosCumul(2, cumulCoche, infos));
      EXPECT_TRUE(cumulCoche.OptionsCumul.Contains(ocEditable));
    } else {
      // With no check column to spare, the drawing mode stays the dcLigne passed in, and the text
      // is filled from the content: row 2, column 0.
      EXPECT_EQ(cumul.DessinCumul, dcLigne);
      EXPECT_EQ(cumul.Texte, u"L2 C0");
    }
  }
}

TEST(InfoColonneListeSelec, LaLigneDeCreationCommenceParSaPremiereColonne) {
  ColonneSelecEssai e;
  e.liste->DefinirColonnes({0, 1, 2}, {10, 10, 10});
  // The creation row's columns, in their own order (the first shown column is none of them).
  e.liste->DefinirColonnesEditables({0, 1, 2}, {2, 1});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecLigneNouveau, cSelecEditableDoubleClic}));
  // This order holds the columns' Numero values, not their positions, so the expected entries are
  // read from the column objects.
  const std::vector<int32_t>& ordre = e.Grille().ColonnesCreation();
  // Fatal because the next lines index three entries.
  ASSERT_GE(ordre.size(), 3u);
  EXPECT_EQ(ordre[0], e.liste->ColonneListe(2)->Numero);
  EXPECT_EQ(ordre[1], e.liste->ColonneListe(1)->Numero);
  // Content column 0 is not among the creation columns {2, 1}, so it comes after them: the full
  // order is 2, 1, 0.
  EXPECT_EQ(ordre[2], e.Grille().GetColonne(0)->Numero);
}
