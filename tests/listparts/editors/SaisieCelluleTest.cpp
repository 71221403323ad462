// The in-place editors over the cells of a real list panel: a double click
// on an editable cell runs the grid's editing loop, whose column opens the
// text editor over the cell; what is typed and validated by Return reaches
// the owner, and the key goes back to the grid, which moves on.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <map>

#include "grid/columns/InfoColonne.h"
#include "grid/panel/NVSkinListe.h"
#include "listparts/editors/SaisieDuree.h"
#include "platform/core/Format.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"

using namespace essai_editeurs;

namespace {

// A column edited by the text editor over its cell; the owner's values by grid row.
class TColonneTexteCellule : public TInfoColonne {
 public:
  explicit TColonneTexteCellule(std::map<int32_t, String>* AValeurs) : FValeurs(AValeurs) {
    TAbstractInfoColonneBase::CreateTitreLargeur(u"Nom", u"Nom", u"", 120, u"", false, nullptr);
    SetEditable(true);
  }
  void AppliquerProcedureEdition(int32_t col, int32_t row, TypeToucheDeValidation& touche,
                                 bool& continuer) override {
    String texte = (*FValeurs)[row];
    continuer = SaisirTexteSurCellule(OstraStringList, col, row, 40, true, false, nullptr, touche, texte);
    if (continuer) (*FValeurs)[row] = texte;
    ++editions;
  }
  int editions = 0;

 private:
  std::map<int32_t, String>* FValeurs;
};

struct FicheCellules : essai_skin_liste::FicheSkinListe {
  std::map<int32_t, String> valeurs;
  TColonneTexteCellule* colonne = nullptr;
  essai_grille::GrilleInitialisee grilleInitialisee;
  FicheCellules() {
    liste->SetFixedCols(0);
    colonne = new TColonneTexteCellule(&valeurs);
    liste->AjouterColonne(colonne);
    liste->SetOstraOptions(TOstraOptions{AvecModification});
    liste->SetRowCount(Grille()->FixedRows() + 5);
    for (int r = Grille()->FixedRows(); r < Grille()->RowCount(); ++r) valeurs[r] = Format(u"nom%d", r);
    fiche->Show();
    essai_forms::Pomper();
    Grille()->SetFocus();
    essai_forms::Pomper();
  }
  TNorvaneListe* Grille() const { return liste->Liste(); }
};

}  // namespace

TEST(EditeurCellule, LeDoubleClicOuvreLEditeurSurLaCelluleEtRetourDonneLaValeur) {
  FicheCellules f;
  ActeurEditeur acteur;
  forms::TRect place, cellule;
  forms::TWinControl* parent = nullptr;
  String montre;
  int taille = 0;
  acteur.Puis([&] {
    forms::TCustomEdit* e = EditeurOuvert();
    ASSERT_NE(e, nullptr);
    parent = e->Parent();
    place = e->BoundsRect();
    cellule = f.Grille()->CellRect(0, 3, true);
    montre = e->Text();
    taille = e->Font().Size();
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"Durand");
    essai_forms::Touche(Qt::Key_Return);
  });
  // Return moves the grid down one row: that second edit is cancelled.
  acteur.Puis([&] { essai_forms::Touche(Qt::Key_Escape); });
  const forms::TRect r = f.Grille()->CellRect(0, 3, true);
  essai_forms::DoubleCliquer(f.Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  essai_forms::Pomper();
  EXPECT_TRUE(acteur.Fini());
  EXPECT_EQ(parent, f.Grille());
  EXPECT_EQ(montre, u"nom3");
  EXPECT_EQ(taille, f.Grille()->Font().Size()) << "l'éditeur prend la taille de police de la grille";
  EXPECT_FALSE(place.IsEmpty());
  EXPECT_TRUE(place.Left >= cellule.Left && place.Right <= cellule.Right && place.Top >= cellule.Top &&
              place.Bottom <= cellule.Bottom)
      << "l'éditeur est posé sur la cellule";
  EXPECT_EQ(f.valeurs[3], u"Durand");
  EXPECT_EQ(f.valeurs[4], u"nom4");
  EXPECT_EQ(f.colonne->editions, 2);
  EXPECT_FALSE(f.Grille()->EditionEnCours());
  EXPECT_EQ(TSingletonGestionSaisies::ControleDynamiqueSaisie(), nullptr);
}

// A slow console gets from the window system, in one batch, the keys a person
// typed after the Return that validates a cell: they are for the next
// cell's editor, which opens once the first one's loop has returned (the
// users list's creation row took "zoe.essaiEssaiZoe" as its login). The
// batch: key events posted together, handed in one pass as X input is.
TEST(EditeurCellule, LesTouchesTapeesApresLeRetourVontALaCelluleSuivante) {
  FicheCellules f;
  ActeurEditeur acteur;
  acteur.Puis([&] {
    QWindow* w = QGuiApplication::focusWindow();
    ASSERT_NE(w, nullptr);
    auto poster = [w](int touche, const QString& texte) {
      for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(w, new QKeyEvent(t, touche, Qt::NoModifier, texte));
    };
    poster(Qt::Key_A, QStringLiteral("a"));
    poster(Qt::Key_Return, QString(QChar(13)));
    poster(Qt::Key_B, QStringLiteral("b"));
    poster(Qt::Key_Return, QString(QChar(13)));
    poster(Qt::Key_Escape, QString(QChar(27)));
  });
  const forms::TRect r = f.Grille()->CellRect(0, 3, true);
  essai_forms::DoubleCliquer(f.Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  essai_forms::Pomper();
  EXPECT_EQ(f.valeurs[3], u"a");
  EXPECT_EQ(f.valeurs[4], u"b");
  EXPECT_EQ(f.valeurs[5], u"nom5") << "Escape leaves the third cell as it was";
  EXPECT_EQ(f.colonne->editions, 3);
  EXPECT_FALSE(f.Grille()->EditionEnCours());
}

TEST(EditeurCellule, EnCreationLaFlecheDroiteValideUnTexteInchange) {
  FicheCellules f;
  ActeurEditeur acteur;
  acteur.Puis([&] {
    essai_forms::Touche(Qt::Key_End);
    essai_forms::Touche(Qt::Key_Right);
  });
  f.Grille()->SetEditionCreationEnCours(true);
  String texte = u"inchangé";
  TypeToucheDeValidation touche = tvAucune;
  const bool r = SaisirTexteSurCellule(f.Grille(), 0, 2, 40, false, false, &ValidationParRetour, touche, texte);
  f.Grille()->SetEditionCreationEnCours(false);
  EXPECT_TRUE(r);
  EXPECT_EQ(texte, u"inchangé");
  EXPECT_EQ(touche, tvRetour);
}

TEST(EditeurCellule, LEntierSurUneCelluleRendSaValeurOuLeVide) {
  struct Cas {
    const char16_t* tape;
    bool videAuDepart;  // the empty text shown first, as allowed
    bool resultat;
    int32_t valeur;
    bool vide;
  };
  const Cas cas[] = {{u"42", false, true, 42, false}, {u"", true, true, 0, true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.tape));
    FicheCellules f;
    ActeurEditeur acteur;
    forms::TCustomEdit* editeur = nullptr;
    String montre = u"?";
    acteur.Puis([&] {
      editeur = EditeurOuvert();
      montre = editeur->Text();
      if (*c.tape) essai_forms::Taper(c.tape);
      essai_forms::Touche(Qt::Key_Return);
    });
    int32_t valeur = 7;
    bool vide = c.videAuDepart;
    TypeToucheDeValidation touche = tvAucune;
    EXPECT_EQ(SaisirEntierSurCellule(f.Grille(), 0, 3, false, 0, 100, true, false, nullptr, touche, valeur, vide, true,
                                     false, u""),
              c.resultat);
    ASSERT_NE(editeur, nullptr);
    EXPECT_EQ(montre, c.videAuDepart ? u"" : u"7");
    EXPECT_EQ(valeur, c.valeur);
    EXPECT_EQ(vide, c.vide);
    EXPECT_EQ(touche, tvRetour);
  }
}

TEST(EditeurCellule, LePortSurUneCelluleEnCreationValideParTabulation) {
  FicheCellules f;
  ActeurEditeur acteur;
  acteur.Puis([&] {
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"8443");
    essai_forms::Touche(Qt::Key_Tab);
  });
  f.Grille()->SetEditionCreationEnCours(true);
  uint16_t port = 0;
  TypeToucheDeValidation touche = tvAucune;
  const bool r = SaisirPortTCPSurCellule(port, f.Grille(), 0, 2, touche, true, false, true, false, {});
  f.Grille()->SetEditionCreationEnCours(false);
  EXPECT_TRUE(r);
  EXPECT_EQ(port, 8443);
  EXPECT_EQ(touche, tvRetour) << "la ligne en création rapporte Retour pour la tabulation";
}
