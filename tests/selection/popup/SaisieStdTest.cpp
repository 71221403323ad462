// The standard choices: the enumeration content's answers (pictures and
// glyphs right as soon as one row has neither, hints, labels measured line by
// line, the general box) and the one call, driven by clicks and keys on the
// pop-up it shows: the chosen position, the cancel answer, and two calls with
// one rectangle opening at the same place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/SaisieStd.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/selection/popup/PopupSelecEssai.h"

using essai_selection::CliquerAuMilieu;
using essai_selection::JoueurSelec;

namespace {

// The caller keeps ownership: the contents built below receive raw pointers, sometimes the same
// one for several rows, so the image has to outlive them.
std::unique_ptr<forms::TBitmap> ImageEnumEssai(int ALargeur) {
  auto image = std::make_unique<forms::TBitmap>();
  image->SetSize(ALargeur, 16);
  return image;
}

TypeInfoChar GlypheEnumEssai(TypeCodeChar ACode) {
  TypeInfoChar g;
  g.FCodeChar = ACode;
  return g;
}

TEST(ContenuSelecEnum, ImagesADroiteDesQuUneLigneNAniImageNiGlyphe) {
  auto image = ImageEnumEssai(16);
  forms::TGraphic* i = image.get();
  const std::vector<String> libelles{u"Actif", u"Suspendu", u"Archivé"};
  struct Cas {
    const char* nom;
    std::vector<forms::TGraphic*> images;
    std::vector<TypeInfoChar> glyphes;
    bool aDroite;
  };
  // With three labels, two pictures leave row 2 bare and send everything to the right. A glyph of
  // code 0 counts as no glyph for this choice, so that case ends on the right as well, whereas
  // code 0xF00C fills the gap in row 1 and keeps the left.
  const Cas cas[] = {
      {"toutes des images", {i, i, i}, {}, false},
      {"images et glyphes", {i, nullptr, i}, {{}, GlypheEnumEssai(0xF00C), {}}, false},
      {"une ligne nue", {i, nullptr, i}, {}, true},
      {"images trop courtes", {i, i}, {}, true},
      {"glyphe de code 0", {i, nullptr, i}, {{}, GlypheEnumEssai(0), {}}, true},
      {"rien", {}, {}, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TContenuSelecEnum contenu(libelles, {}, c.images, c.glyphes, u"État");
    EXPECT_EQ(contenu.ImagesADroite(), c.aDroite);
    // Each row with a picture or a glyph takes that side; the others keep the default.
    for (int32_t r = 0; r < 3; ++r) {
      // Fresh options for each row, so that an alignment left over from the previous row cannot
      // pass for an answer.
      TypeOptionsAffichageImageCellule o = TypeOptionsAffichageImageCellule::Create();
      forms::TGraphic* vue = contenu.GetImageCellule(nullptr, 0, r, o);
      EXPECT_EQ(vue, r < static_cast<int32_t>(c.images.size()) ? c.images[static_cast<size_t>(r)] : nullptr);
      // For the alignment, a row is furnished as soon as the glyph array reaches it, whatever the
      // code. In the code 0 case row 1 has a null picture and an empty glyph, yet it is still
      // expected on the right; in the bare row case the glyph array is empty and row 1 keeps the
      // default.
      const bool garnie = vue || r < static_cast<int32_t>(c.glyphes.size());
      EXPECT_EQ(o.HAlign, garnie ? (c.aDroite ? forms::taRightJustify : forms::taLeftJustify)
                                 : TypeOptionsAffichageImageCellule::Create().HAlign);
    }
    EXPECT_EQ(std::u16string(contenu.GetTitreColonne(nullptr, 0, -1)), u"État");
  }
}

TEST(ContenuSelecEnum, TextesHintsEtGlyphesAuDelaDesTableaux) {
  TContenuSelecEnum contenu(std::vector<String>{u"Un", u"Deux", u"Trois"}, std::vector<String>{u"premier"}, {},
                            std::vector<TypeInfoChar>{GlypheEnumEssai(0xF001), GlypheEnumEssai(0xF002)}, u"");
  const TypeOptionsAffichageCellule options;
  struct Cas {
    int32_t rang;
    std::u16string texte, hint;
    bool force;
    TypeCodeChar glyphe;
  };
  // The arrays are shorter than the labels on purpose: row 1 is past the single hint, row 2 past
  // the two glyphs, and ranks 3 and -1 are outside the labels. Each gap must answer an empty text
  // or code 0, and leave the forcing flag false.
  const Cas cas[] = {
      {0, u"Un", u"premier", true, 0xF001},
      {1, u"Deux", u"", false, 0xF002},
      {2, u"Trois", u"", false, 0},
      {3, u"", u"", false, 0},
      {-1, u"", u"", false, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.rang);
    EXPECT_EQ(std::u16string(contenu.GetTexteCellule(nullptr, 0, c.rang)), c.texte);
    bool force = false;
    EXPECT_EQ(std::u16string(contenu.ForcerHint(nullptr, 0, c.rang, force)), c.hint);
    EXPECT_EQ(force, c.force);
    EXPECT_EQ(contenu.GetCaractereCellule(nullptr, 0, c.rang, options).FCodeChar, c.glyphe);
  }
}

TEST(ContenuSelecEnum, LibellesMesuresLigneParLigne) {
  InitialiserGrid();
  {
    essai_selection::FicheListeSelecEssai f(nullptr, 400, 300);
    TListeSelec* liste = f.liste;
    auto image = ImageEnumEssai(24);
    // The expected widths are built from the list's own measures, so they hold for whatever font
    // is in use.
    const int32_t hors = liste->GetLargeurHorsColonnes();
    const int32_t longue = liste->GetLargeurTexte(u"Une ligne nettement plus longue");
    const int32_t courte = liste->GetLargeurTexte(u"Court");
    struct Cas {
      const char* nom;
      std::vector<String> libelles;
      std::vector<forms::TGraphic*> images;
      int32_t attendu;
    };
    // A row needs its widest line, plus the picture's width and 10 when it has one; the widest row
    // then gets 10 more and the width outside the columns. The picture counts for its own row,
    // before the maximum: if the short text measured 30 and the long one 180, a 24 pixel picture
    // on the short row would give max(64, 180) + 10 = 190, against 180 + 34 + 10 = 224 on the long
    // row.
    const Cas cas[] = {
        {"une ligne", {u"Court"}, {}, courte + 10 + hors},
        {"CR LF", {u"Court\r\nUne ligne nettement plus longue"}, {}, longue + 10 + hors},
        {"LF seul", {u"Une ligne nettement plus longue\nCourt"}, {}, longue + 10 + hors},
        {"avec image", {u"Court", u"Une ligne nettement plus longue"}, {nullptr, image.get()},
         longue + 24 + 10 + 10 + hors},
        {"image sur la courte", {u"Court", u"Une ligne nettement plus longue"}, {image.get()},
         std::max(courte + 34, longue) + 10 + hors},
    };
    for (const Cas& c : cas) {
      SCOPED_TRACE(c.nom);
      TContenuSelecEnum contenu(c.libelles, {}, c.images, {}, u"");
      EXPECT_EQ(contenu.GetLargeurContenu(liste), c.attendu);
    }
  }
  FinaliserGrid();
}

TEST(ContenuSelecEnum, CaseGenerale) {
  InitialiserGrid();
  {
    TContenuSelecEnum contenu(std::vector<String>{u"A", u"B", u"C"}, {}, {}, {}, u"");
    // The vector starts with a stale row before each call to show that the answer replaces its
    // contents instead of adding to them. The checked state gives no rows; the unchecked and mixed
    // states both give all three.
    std::vector<int32_t> lignes{1};
    EXPECT_TRUE(contenu.GetLignesCocheGenerale(nullptr, cEtatCoche, lignes));
    EXPECT_TRUE(lignes.empty());
    lignes = {1};
    EXPECT_TRUE(contenu.GetLignesCocheGenerale(nullptr, cEtatDecoche, lignes));
    EXPECT_EQ(lignes, (std::vector<int32_t>{0, 1, 2}));
    lignes = {2};
    EXPECT_TRUE(contenu.GetLignesCocheGenerale(nullptr, cEtatMixte, lignes));
    EXPECT_EQ(lignes, (std::vector<int32_t>{0, 1, 2}));
    // Over a check list: none, some, all checked.
    essai_selection::FicheListeSelecEssai f(nullptr, 400, 300);
    // The enumeration's own binding: it never fills through Remplir.
    f.liste->InitialiserAvecEnum(&contenu, 3, -1, TypeOptionsListeSelec{cSelecAvecMultiSelection}, 0);
    EXPECT_EQ(contenu.GetEtatCocheGenerale(f.liste), cEtatDecoche);
    f.liste->SetLignesCochees({0, 2});
    EXPECT_EQ(contenu.GetEtatCocheGenerale(f.liste), cEtatMixte);
    f.liste->SetLignesCochees({0, 1, 2});
    EXPECT_EQ(contenu.GetEtatCocheGenerale(f.liste), cEtatCoche);
    f.Detruire();
  }
  FinaliserGrid();
}

// Clicks a row of the shown choice.
void CliquerLigneEnum(TNVSelec* AFiche, int32_t ALigne) {
  TListeSelec* liste = AFiche->ListeSelec();
  const forms::TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(0),
                                                   liste->LigneContenuVersLigneListe(ALigne), true);
  essai_forms::Cliquer(liste->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

const std::vector<String> kLibellesStatut{u"Actif", u"Suspendu", u"Archivé", u"Supprimé"};

// The cancel answer -5 differs from the positions 0 to 3 and from the -1 that stands for no
// default, so the result tells these apart. ARect is a non-const reference because the call writes
// a new rectangle into it.
int32_t SaisirStatut(forms::TRect& ARect, int32_t ADefaut = -1, TypeOptionsSelec AOptions = {}) {
  return TSaisieStd::SaisirEnumerationAvecRetourPosition(u"Statut", kLibellesStatut, {}, {}, {}, ADefaut, -5,
                                                          AOptions, {}, ARect);
}

TEST(SaisieStd, PositionChoisieOuReponseDAnnulation) {
  InitialiserGrid();
  struct Cas {
    const char* nom;
    int32_t defaut;
    int32_t ligne;  // -1: no click on a row
    // 0 Valider, 1 Annuler, 2 Escape, 3 double click on the row
    int geste;
    int32_t attendu;
  };
  // Cancelling wins over both the default and a clicked row: with default 1 and row 2 clicked,
  // Annuler must give -5, neither 1 nor 2.
  const Cas cas[] = {
      {"choix", -1, 2, 0, 2},
      {"défaut validé", 1, -1, 0, 1},
      {"autre choix que le défaut", 1, 3, 0, 3},
      {"double clic", -1, 0, 3, 0},
      {"annulé", 1, 2, 1, -5},
      {"échap", -1, 2, 2, -5},
      {"rien de coché", -1, -1, 0, -5},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // The pop-up is created inside the call under test, so the player asks for the current one at
    // each message and posts again while none is visible.
    JoueurSelec joueur([] { return TSaisieStd::FicheCourante(); });
    // The double click is left out here because it has to choose the row and close the pop-up by
    // itself, as the only action queued.
    if (c.ligne >= 0 && c.geste != 3) joueur.Puis([&c](TNVSelec* f) { CliquerLigneEnum(f, c.ligne); });
    joueur.Puis([&c](TNVSelec* f) {
      if (c.geste == 0) {
        // Valider is also the default button: Enter would do the same.
        if (f->BoutonValider()->Enabled())
          CliquerAuMilieu(f->BoutonValider());
        else
          f->Fermer(kResultatSelecOk);
      } else if (c.geste == 1) {
        CliquerAuMilieu(f->BoutonFermer());
      } else if (c.geste == 2) {
        essai_forms::Touche(Qt::Key_Escape);
      } else {
        TListeSelec* liste = f->ListeSelec();
        const forms::TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(0),
                                                         liste->LigneContenuVersLigneListe(c.ligne), true);
        essai_forms::DoubleCliquer(liste->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      }
    });
    joueur.Demarrer();
    // Declared inside the loop because the call modifies it: each case must start from the same
    // place.
    forms::TRect rect{400, 300, 500, 320};
    EXPECT_EQ(SaisirStatut(rect, c.defaut), c.attendu);
    EXPECT_EQ(TSaisieStd::FicheCourante(), nullptr);
  }
  FinaliserGrid();
}

TEST(SaisieStd, DeuxAppelsAvecLeMemeRectangleSOuvrentAuMemeEndroit) {
  InitialiserGrid();
  forms::TRect rect{400, 300, 500, 320};
  std::vector<forms::TRect> places;
  // The one rectangle is passed on from call to call. A third call shows a drift that would build
  // up at each opening.
  for (int appel = 0; appel < 3; ++appel) {
    JoueurSelec joueur([] { return TSaisieStd::FicheCourante(); });
    joueur.Puis([&places](TNVSelec* f) {
      places.push_back(f->BoundsRect());
      CliquerLigneEnum(f, 1);
    });
    joueur.Puis([](TNVSelec* f) { CliquerAuMilieu(f->BoutonValider()); });
    joueur.Demarrer();
    EXPECT_EQ(SaisirStatut(rect), 1);
  }
  ASSERT_EQ(places.size(), 3u);
  // The first opens right and below the rectangle, the others where the first was.
  EXPECT_EQ(places[0].Left, 505);
  EXPECT_EQ(places[0].Top, 325);
  EXPECT_EQ(places[1].TopLeft(), places[0].TopLeft());
  EXPECT_EQ(places[2].TopLeft(), places[0].TopLeft());
  // The call leaves the rectangle's bottom right corner 5 pixels left of and above the pop-up.
  // Since the next opening adds these 5 back, 505 and 325 become 500 and 320, then 505 and 325
  // again.
  EXPECT_EQ(rect.Right, places[0].Left - 5);
  EXPECT_EQ(rect.Bottom, places[0].Top - 5);
  FinaliserGrid();
}

TEST(SaisieStd, ControleParalleleAuDessusDeLaListe) {
  InitialiserGrid();
  // Created without an owner, so the test deletes it, after the call has given it back with no
  // parent.
  auto* panneau = new forms::TPanel(nullptr);
  panneau->SetBounds(0, 0, 120, 30);
  forms::TRect vuPanneau{}, vuListe{};
  JoueurSelec joueur([] { return TSaisieStd::FicheCourante(); });
  joueur.Puis([&](TNVSelec* f) {
    // The bounds and the parent are read while the pop-up is shown, since the panel is detached
    // again by the time the call returns.
    vuPanneau = panneau->BoundsRect();
    vuListe = f->PanelPrincipal()->BoundsRect();
    EXPECT_EQ(panneau->Parent(), f);
    CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  forms::TRect rect{400, 300, 500, 320};
  EXPECT_EQ(TSaisieStd::SaisirEnumerationAvecRetourPosition(u"Statut", kLibellesStatut, {}, {}, {}, -1, -5, {}, {},
                                                             rect, panneau),
            -5);
  // Above the list, and it survives the pop-up, which did not own it.
  EXPECT_EQ(vuPanneau.Height(), 30);
  EXPECT_LE(vuPanneau.Bottom, vuListe.Top);
  EXPECT_EQ(panneau->Parent(), nullptr);
  delete panneau;
  FinaliserGrid();
}

}  // namespace
