// The category column and the two choosers: the shared display kind of the
// category column (reset by each new column), and the kind and status
// pop-ups driven by clicks and keys inside their own modal loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/popup/PopupSelecEssai.h"
#include "userscreens/profiles/ChoixProfils.h"

using essai_selection::CliquerAuMilieu;
using essai_selection::JoueurSelec;

namespace {

// The pop-up being shown, whichever call made it.
TNVSelec* PopupOuvert() {
  // Goes through the screen's forms and returns the first visible chooser. Forms of another class
  // fail the cast and hidden choosers are skipped, so nullptr means that none is showing, which
  // the tests check once a choice has returned.
  for (int i = 0; i < forms::Screen()->FormCount(); ++i)
    if (auto* f = dynamic_cast<TNVSelec*>(forms::Screen()->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

// ALigne is a row of the content, counted from 0. The grid has its own coordinates, so column and
// row are both converted before CellRect is asked for the cell, and the click lands in the middle
// of it.
void CliquerLigne(TNVSelec* AFiche, int32_t ALigne) {
  TListeSelec* liste = AFiche->ListeSelec();
  const forms::TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(0),
                                                   liste->LigneContenuVersLigneListe(ALigne), true);
  essai_forms::Cliquer(liste->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Reads column 0 from the content rather than from the painted cells, so the result follows the
// content's row order, the same numbering that CliquerLigne takes.
std::vector<std::u16string> Libelles(TNVSelec* AFiche) {
  std::vector<std::u16string> r;
  TListeSelec* liste = AFiche->ListeSelec();
  for (int32_t i = 0; i < liste->NbLignes(); ++i)
    r.push_back(liste->Contenu()->GetTexteCellule(liste, 0, i));
  return r;
}

TEST(InfoColonneTSCategorieUtilisateur, GenrePartageEtNombreDeLignes) {
  InitialiserGrid();
  {
    auto* liste = new TNVSkinListe(nullptr);
    // The pointer is dropped on purpose: the checks go through static methods, and the column is
    // built for what its constructor does to the shared kind.
    new TInfoColonneTSCategorieUtilisateur(liste, 132);
    EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::GetCategorie(), TUC_Modif);
    EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::GetNbElement(), 15);
    // Ten rows means ranks 0 to 9, so rank 9 below is the last category and rank 10 is already
    // past the end.
    TInfoColonneTSCategorieUtilisateur::SetCategorie(TUC_Consult);
    EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::GetNbElement(), 10);
    EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::LibelleCategorie(1), u"Import / Export");
    EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::LibelleCategorie(9), u"Communication");
    EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::LibelleCategorie(10), u"");
    // A new column, of any list, brings the shared kind back to Modifiant.
    auto* autre = new TNVSkinListe(nullptr);
    new TInfoColonneTSCategorieUtilisateur(autre, 100);
    EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::GetNbElement(), 15);
    TInfoColonneTSCategorieUtilisateur::SetCategorie(TUC_Admin);
    EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::GetNbElement(), 15);
    struct Cas {
      int32_t rang;
      std::u16string libelle;
    };
    // Ranks 0 and 14 are the two ends of the fifteen rows, 15 and -1 the first values outside them
    // on either side.
    const Cas cas[] = {{0, u"Groupes de travail"}, {1, u"Administration"},     {6, u"Étudiants / Parents"},
                       {13, u"Assiduité"},         {14, u"Communication"},     {15, u""},
                       {-1, u""}};
    for (const Cas& c : cas) {
      SCOPED_TRACE(c.rang);
      EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::LibelleCategorie(c.rang), c.libelle);
    }
    // A value outside the three kinds has no rows.
    TInfoColonneTSCategorieUtilisateur::SetCategorie(static_cast<TypeUtilisateurCategorie>(7));
    EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::GetNbElement(), 0);
    EXPECT_EQ(TInfoColonneTSCategorieUtilisateur::LibelleCategorie(0), u"");
    // The kind is static and outlives both lists. Without this line the invalid value 7 would stay
    // in place until another column is built.
    TInfoColonneTSCategorieUtilisateur::SetCategorie(TUC_Modif);
    // Both lists were made without an owner, so the test deletes them itself, and does so before
    // FinaliserGrid.
    delete autre;
    delete liste;
  }
  FinaliserGrid();
}

// Each case queues two steps before the chooser opens. The first notes the title and labels and
// clicks a row if there is one to choose, the second closes the pop-up by its button or by Escape.
TEST(ChoisirGenreAutorisation, ChoixOuAnnulation) {
  InitialiserGrid();
  struct Cas {
    const char* nom;
    int32_t ligne;  // -1: cancelled by "Annuler", -2: by Escape
    bool choisi;
    TypeGenreAutorisation attendu;
  };
  const Cas cas[] = {
      {"Administration", 0, true, GA_Admin},
      {"Modification", 1, true, GA_Modif},
      {"Consultation", 2, true, GA_Consult},
      {"annulé", -1, false, GA_Modif},
      {"échap", -2, false, GA_Modif},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::u16string titre;
    std::vector<std::u16string> libelles;
    JoueurSelec joueur(PopupOuvert);
    joueur.Puis([&](TNVSelec* f) {
      titre = f->Caption();
      libelles = Libelles(f);
      if (c.ligne >= 0) CliquerLigne(f, c.ligne);
    });
    // A click on a row marks it but leaves the pop-up open, so validating is a step of its own.
    joueur.Puis([&](TNVSelec* f) {
      if (c.ligne >= 0)
        CliquerAuMilieu(f->BoutonValider());
      else if (c.ligne == -1)
        CliquerAuMilieu(f->BoutonFermer());
      else
        essai_forms::Touche(Qt::Key_Escape);
    });
    // Must come before the call below, which returns only when the pop-up has closed; started
    // later, the steps would have no pop-up to act on.
    joueur.Demarrer();
    // Starts from a kind that none of the three rows gives. A cancelled choice returns false and
    // still changes it, to GA_Modif, so a caller has to test the result before using the kind.
    TypeGenreAutorisation genre = GA_ModifRestreinte;
    EXPECT_EQ(ChoisirGenreAutorisation(genre), c.choisi);
    EXPECT_EQ(genre, c.attendu);
    EXPECT_EQ(titre, u"Transformer en ...");
    EXPECT_EQ(libelles, (std::vector<std::u16string>{u"Administration", u"Modification", u"Consultation"}));
    EXPECT_EQ(PopupOuvert(), nullptr);
  }
  FinaliserGrid();
}

TEST(ChoisirStatutUtilisateur, OuvreSurLeStatutCourant) {
  InitialiserGrid();
  struct Cas {
    const char* nom;
    TypeFonctionUtilisateur depart;
    // The row expected to be checked when the pop-up opens, before any click.
    int32_t ouvertSur;
    int32_t ligne;  // -1: cancelled
    bool choisi;
    TypeFonctionUtilisateur attendu;
  };
  // Several statuses can share a row: FU_Enseignant opens on row 2 and, validated there, comes
  // back as FU_UtilisateurBase. Cancelling is different from the kind chooser, since the starting
  // status is kept.
  const Cas cas[] = {
      {"enseignant vers utilisateur", FU_Enseignant, 2, 2, true, FU_UtilisateurBase},
      {"super-administrateur gardé", FU_SuperAdministrateur, 0, 0, true, FU_SuperAdministrateur},
      {"administrateur de base vers super", FU_AdminBasePotentiel, 1, 0, true, FU_SuperAdministrateur},
      {"annulé", FU_Enseignant, 2, -1, false, FU_Enseignant},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::u16string titre;
    std::vector<int32_t> cocheesAuDepart;
    std::vector<std::u16string> libelles;
    JoueurSelec joueur(PopupOuvert);
    joueur.Puis([&](TNVSelec* f) {
      titre = f->Caption();
      libelles = Libelles(f);
      cocheesAuDepart = f->ListeSelec()->GetLignesCocheesCourantes();
      // Clicks only when the wanted row is not the one already checked. Of the validated cases
      // that is the third alone, from row 1 to row 0; the first two prove that the row checked at
      // opening counts as the choice.
      if (c.ligne >= 0 && c.ligne != c.ouvertSur) CliquerLigne(f, c.ligne);
    });
    joueur.Puis([&](TNVSelec* f) {
      if (c.ligne >= 0)
        CliquerAuMilieu(f->BoutonValider());
      else
        CliquerAuMilieu(f->BoutonFermer());
    });
    joueur.Demarrer();
    TypeFonctionUtilisateur fonction = c.depart;
    EXPECT_EQ(ChoisirStatutUtilisateur(fonction), c.choisi);
    EXPECT_EQ(fonction, c.attendu);
    EXPECT_EQ(titre, u"Statut de l'utilisateur");
    EXPECT_EQ(libelles,
              (std::vector<std::u16string>{u"Superadministrateur", u"Administrateur de base", u"Utilisateur"}));
    // Exactly one row is checked at opening, so a second check mark would fail here as well.
    EXPECT_EQ(cocheesAuDepart, std::vector<int32_t>{c.ouvertSur});
    EXPECT_EQ(PopupOuvert(), nullptr);
  }
  FinaliserGrid();
}

TEST(ContenuSelecEnumStatutUtilisateur, GlyphesEtHints) {
  const std::vector<String> libelles{u"Superadministrateur", u"Administrateur de base", u"Utilisateur"};
  const std::vector<String> hints{u"a", u"b", u"c"};
  // The content is built directly, without a list or a pop-up, which is why the calls below pass
  // nullptr as the list.
  TContenuSelecEnumStatutUtilisateur contenu(libelles, hints);
  const TypeOptionsAffichageCellule options;
  struct Cas {
    int32_t colonne, rang;
    TypeCodeChar glyphe;
  };
  // The three ranks of column 0 each have a glyph. Code 0 means no glyph, expected for column 1
  // and for ranks 3 and -1, outside the three rows.
  const Cas cas[] = {{0, 0, 0xE96A}, {0, 1, 0xE96B}, {0, 2, 0xF2C0}, {1, 0, 0}, {0, 3, 0}, {0, -1, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.rang);
    const TypeInfoChar g = contenu.GetCaractereCellule(nullptr, c.colonne, c.rang, options);
    EXPECT_EQ(g.FCodeChar, c.glyphe);
    if (c.glyphe != 0) {
      // The cell's colour, normal state, ratio 1.
      EXPECT_EQ(g.FontColor, static_cast<forms::TColor>(0x1FFFFFFF));
      EXPECT_EQ(g.PictoState, efsNormal);
      EXPECT_EQ(g.FRatio, rNormal);
    }
  }
  // Starts false so that the check below proves the call itself set it.
  bool force = false;
  EXPECT_EQ(contenu.ForcerHint(nullptr, 0, 1, force), u"b");
  EXPECT_TRUE(force);
}

}  // namespace
