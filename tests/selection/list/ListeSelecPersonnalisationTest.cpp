// The selection list's columns as the user shapes them and its reading
// comfort, on real lists on an offscreen window driven by synthetic input:
// the flags of the column settings, settings saved by the user's resize and
// move and read back from a real file under the settings root, the last
// column kept at 20 pixels, the column chooser (cancelled, and with a dynamic
// column source adding and removing a column), the type-ahead search, hints,
// the set-up's hooks (pencil, bin, arrows, the check column), row heights
// fitted to the texts with screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/lists/NVComCtrls.h"
#include "foundation/texts/Flux.h"
#include "grid/columns/DrapeauxColonnes.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "listparts/InitialisationListparts.h"
#include "listparts/columns/FicheCPChoixColonne.h"
#include "listparts/columns/PUSerialisationColonnes.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ColonnesDynamiquesSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_forms::Pomper;

namespace {

// Texts "L<row> C<col>" unless given; records sorts, found rows and searches.
class TContenuPersoEssai : public TContenuSelec {
 public:
  TContenuPersoEssai() : TContenuSelec(false) {}

  // Read by Remplir when the list fills itself, so a test that wants another count sets it before
  // Initialiser.
  int32_t lignes = 6;
  std::function<String(int32_t, int32_t)> texte;
  std::function<void(int32_t, int32_t, TypeOptionsAffichageCellule&)> options;
  std::vector<std::pair<int32_t, int32_t>> tris;
  std::vector<int32_t> trouvees;
  // The default value hands the search back to the list. Another value is taken as the content's
  // own answer: a content row, or -1 for no row found.
  int32_t reponseRecherche = cChercherLigneParLaListe;
  std::vector<int32_t> nonCandidates;
  // Zero means that GetHauteurLigne falls back on the height of the base class; a positive value
  // replaces it for all rows.
  int32_t hauteurBase = 0;

  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANombre, bool) override {
    ANombre = lignes;
    return false;
  }
  String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ALigne) override {
    return texte ? texte(AColonne, ALigne) : u"L" + IntToStr(ALigne) + u" C" + IntToStr(AColonne);
  }
  String GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) override {
    return u"Colonne " + IntToStr(AColonne);
  }
  bool GetOptionsAffichageCellule(TListeSelec*, int32_t AColonne, int32_t ALigne,
                                  TypeOptionsAffichageCellule& AOptions) override {
    if (options) options(AColonne, ALigne, AOptions);
    return true;
  }
  // Only records the two sort columns, the second being -1 when there is no second key. The rows
  // themselves keep their order, so tests check the request and not a sorted result.
  void Trier(TListeSelec*, int32_t A1, int32_t A2) override { tris.emplace_back(A1, A2); }
  int32_t ChercherLigne(TListeSelec*, const String&, TListeSelec*) override { return reponseRecherche; }
  bool EstLigneCandidateRecherche(TListeSelec*, int32_t ALigne) override {
    return std::find(nonCandidates.begin(), nonCandidates.end(), ALigne) == nonCandidates.end();
  }
  void SurLigneTrouvee(TListeSelec*, int32_t ALigne) override { trouvees.push_back(ALigne); }
  int32_t GetHauteurLigne(TListeSelec* AListe, int32_t ALigne) override {
    return hauteurBase > 0 ? hauteurBase : TContenuSelec::GetHauteurLigne(AListe, ALigne);
  }
  String GetHintTitre(TListeSelec*, int32_t AColonne, TypeLigneTitre ALigneTitre) override {
    return u"Titre " + IntToStr(AColonne) + u"/" + IntToStr(ALigneTitre);
  }
};

// A form with one list, the list companions' chooser registered.
struct ListePersoEssai : essai_selection::FicheListeSelecEssai {
  // A member of this struct is destroyed before its base class, which holds the form. The
  // destructor therefore calls Detruire itself, while the content the list points to still exists.
  TContenuPersoEssai contenu;
  explicit ListePersoEssai(int ALargeur = 380) : FicheListeSelecEssai(nullptr, 460, ALargeur) {
    essai_police::ChargerPoliceArdelFontEssai();
    InitialiserListparts();
  }
  // The order matters: the application lets go of the main form that some tests set, then the form
  // is destroyed while its content is alive, and the list companions are finalised last.
  ~ListePersoEssai() {
    forms::Application()->SetMainForm(nullptr);
    Detruire();
    FinaliserListparts();
  }
  // The centre of a grid cell, in the grid's client coordinates.
  forms::TPoint Milieu(int col, int row) {
    const forms::TRect r = Grille().CellRect(col, row, true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Drags the right edge of a title cell by ADx pixels.
  void ElargirColonne(int col, int ADx) {
    // Takes the edge from grid row 0, so the list needs a title row there. The column is a grid
    // column: with check boxes, 0 is the check column and not the first content column.
    const forms::TRect r = Grille().CellRect(col, 0, true);
    const int y = (r.Top + r.Bottom) / 2;
    essai_forms::Glisser(&Grille(), r.Right, y, r.Right + ADx, y, 6);
    Pomper();
  }
  // Takes a content column and converts it to its present place in the grid, so a test can go on
  // asking for the same column after the user has moved it.
  int Largeur(int32_t AColonne) { return Grille().GetColWidths(liste->ColonneContenuVersColonneListe(AColonne)); }
};

// The personalisation object written to and read from a real file.
class TSourceFichierPerso : public TAvecInterfaces<TObjetInterfacable, ISourceFluxPU> {
 public:
  // Opens the file with the given mode at once and holds the stream as a member. GetFlux lends a
  // pointer to that member, so the caller must not free it or use it after this object is gone.
  TSourceFichierPerso(const String& ANom, uint16_t AMode) : TAvecInterfaces(true), flux(ANom, AMode) {}
  TStream* GetFlux() override { return &flux; }
  TFileStream flux;
};

// A store of column settings built as the program builds it, through the instantiator. The members
// are initialised in the order they are declared, so instanciateur must stay ahead of pu. The
// destructor frees pu in its body, before the reference to the instantiator is released.
struct MagasinColonnesPerso {
  RefPtr<IInstanciateurPU> instanciateur{NewObject<TInstanciateurPUSerialisationColonnes>()};
  TPersonnalisationUtilisateur* pu = instanciateur->CreerPU(u"Liste/Serveurs");
  IPersistanceColonnes* Persistance() { return dynamic_cast<TPUSerialisationColonnes*>(pu)->Persistance(); }
  ~MagasinColonnesPerso() { pu->Free(); }
};

// Lets an expected list be written inside EXPECT_EQ. The preprocessor does not treat braces as
// grouping, so the commas of a bare braced list would split it into several macro arguments; the
// parentheses of this call hold them together.
std::vector<int32_t> Vecteur(std::initializer_list<int32_t> v) { return v; }

}  // namespace

TEST(ListeSelecPersonnalisation, LesDrapeauxDesReglagesSuiventBoutonCleTailleTriEtCumuls) {
  struct Cas {
    bool cle, manuelles, tri, cumulables;
    uint8_t attendus;
  };
  // Each flag adds its own part: the key button 5, manual columns 2, a sort column 0x20, columns
  // that can be totalled 0xC0. With key, manual columns and sort the sum is 5 + 2 + 0x20 = 39. The
  // rows with a single setting show that the parts do not depend on each other, and the last row
  // that nothing set gives 0.
  const std::vector<Cas> cas{
      {true, true, false, false, 5 + 2},         {true, true, true, false, 5 + 2 + 0x20},
      {false, true, false, false, 2},            {true, false, false, false, 5},
      {false, false, true, false, 0x20},         {true, true, false, true, 5 + 2 + 0xC0},
      {false, false, false, false, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.cle << c.manuelles << c.tri << c.cumulables);
    ListePersoEssai e;
    MagasinColonnesPerso magasin;
    e.liste->DefinirColonnes({0, 1, 2}, {10, 10, 10});
    // Store, sort key and totalled columns are all given before Initialiser, and the flags are
    // read after it. The key button is an argument here, whereas manual columns are a list option.
    e.liste->SetPersistanceColonnes(magasin.Persistance(), c.cle, u"", false);
    if (c.tri) e.liste->SetColonnesTri(1, -1);
    if (c.cumulables) e.liste->SetColonnesCumulables({0, 1});
    TypeOptionsListeSelec options;
    if (c.manuelles) options.Include(cSelecAvecColonnesManuelles);
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, options));
    EXPECT_EQ(e.liste->GetFlagsPersistance(), c.attendus);
    // Column moves need the key button; sizes need the manual columns.
    EXPECT_EQ(e.Grille().Options().Contains(goColMoving), c.cle && c.manuelles);
    EXPECT_EQ(e.Grille().Options().Contains(goColSizing), c.manuelles);
  }
}

TEST(ListeSelecPersonnalisation, LesReglagesDeLUtilisateurSurviventAUnFichierEtUneNouvelleListe) {
  // Under the test's settings root (NORVANE_ROOT), never the user's folders.
  const char* racine = getenv("NORVANE_ROOT");
  ASSERT_NE(racine, nullptr);
  const std::filesystem::path dossier = std::filesystem::path(racine) / "colonnes-selec";
  // Starts from an empty folder, so a file left by an earlier run cannot satisfy the checks on
  // existence and size below.
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  const std::filesystem::path fichier = dossier / "Serveurs.tlv";
  std::vector<int32_t> ordre;
  int largeur0 = 0;
  {
    ListePersoEssai e(420);
    MagasinColonnesPerso magasin;
    e.liste->DefinirLignesTitre({0});
    e.liste->DefinirColonnes({0, 1, 2}, {100, 80, 60}, {}, {u"Nom", u"Adresse", u"Etat"});
    e.liste->SetPersistanceColonnes(magasin.Persistance(), true, u"", false);
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecColonnesManuelles}));
    e.Montrer();
    ASSERT_EQ(e.Largeur(0), 100);
    // The user widens "Nom" by 25 pixels, then drags "Etat" in front of it.
    e.ElargirColonne(0, 25);
    // The width is measured rather than assumed, because a synthetic drag may land a pixel or two
    // away from 125. The second list is then compared with this exact value.
    largeur0 = e.Largeur(0);
    EXPECT_NEAR(largeur0, 125, 2);
    EXPECT_EQ(e.liste->LargeurCourante(0), largeur0);
    // Both points are taken before the drag starts, while "Etat" is still the grid's column 2 and
    // "Nom" its column 0. There is no check column here, so grid and content columns have the same
    // numbers until the move.
    const forms::TPoint de = e.Milieu(2, 0), vers = e.Milieu(0, 0);
    essai_forms::Glisser(&e.Grille(), de.X, de.Y, vers.X, vers.Y, 8);
    Pomper();
    ordre = e.liste->GetColonnesAffichees();
    // Content columns listed in display order: column 2 ("Etat") now comes first and the other two
    // shift right. The defined columns follow the displayed ones, so the move is more than a
    // matter of drawing.
    EXPECT_EQ(ordre, Vecteur({2, 0, 1}));
    EXPECT_EQ(e.liste->ColonnesDefinies(), Vecteur({2, 0, 1}));
    // Saved at each change: the store holds the new order and width.
    int32_t rang = 0;
    // The store finds a column by its name, not by its number. Ranks start at 1, so the column
    // dragged to the front has rank 1.
    ASSERT_TRUE(magasin.Persistance()->GetRang(u"Etat", rang));
    EXPECT_EQ(rang, 1);
    // The writing source lives only to the end of this block, so its stream is closed before the
    // file is measured and opened again for reading.
    RefPtr<TSourceFichierPerso> ecriture = New<TSourceFichierPerso>(String(fichier.u16string()), fmCreate);
    magasin.pu->Ecrire(ecriture.get());
  }
  ASSERT_TRUE(std::filesystem::exists(fichier));
  EXPECT_GT(std::filesystem::file_size(fichier), 6u);
  // Another list, another store read from the file: the same columns, in the user's order and widths.
  MagasinColonnesPerso relu;
  {
    RefPtr<TSourceFichierPerso> lecture = New<TSourceFichierPerso>(String(fichier.u16string()), fmOpenRead);
    relu.pu->Lire(lecture.get());
  }
  ListePersoEssai e(420);
  e.liste->DefinirLignesTitre({0});
  // The same default order and widths as in the first list. Whatever differs from them after
  // Initialiser can only come from the settings read back from the file.
  e.liste->DefinirColonnes({0, 1, 2}, {100, 80, 60}, {}, {u"Nom", u"Adresse", u"Etat"});
  e.liste->SetPersistanceColonnes(relu.Persistance(), true, u"", false);
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecColonnesManuelles}));
  e.Montrer();
  EXPECT_EQ(e.liste->GetColonnesAffichees(), ordre);
  EXPECT_EQ(e.Largeur(0), largeur0);
  EXPECT_EQ(e.Grille().NomColonneAffichee(1), u"Etat");
}

// The three columns start at 100 + 80 + 60 = 240 pixels. Widening the first by 30 leaves 240 - 130
// - 80 = 30 for the last, and the list keeps its width. Widening it by 70 would leave 240 - 170 -
// 80 = -10, so the last column stops at 20 and the list itself grows.
TEST(ListeSelecPersonnalisation, UnRedimensionnementLaisseLaDerniereColonneAVingtPixelsAuMoins) {
  struct Cas {
    int elargissement;
    bool vingt;
  };
  for (const Cas& c : {Cas{30, false}, Cas{70, true}}) {
    SCOPED_TRACE(c.elargissement);
    ListePersoEssai e(420);
    e.liste->DefinirLignesTitre({0});
    e.liste->DefinirColonnes({0, 1, 2}, {100, 80, 60});
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecColonnesManuelles}));
    ASSERT_EQ(e.Largeur(0), 100);
    e.Montrer();
    const int largeurAvant = e.liste->Width();
    int changements = 0;
    // Hooked only once the list is shown, so changes made while setting up are not counted. The
    // whole drag must give a single notification, not one for each mouse move.
    e.liste->SurColonnesChangees = [&changements](TListeSelec*) { ++changements; };
    e.ElargirColonne(0, c.elargissement);
    const int premiere = e.Largeur(0);
    // Two pixels of tolerance cannot turn one case into the other: at +30 the last column is left
    // with at least 28 pixels, at +70 with at most -8. The later checks start from the measured
    // width and can therefore be exact.
    EXPECT_NEAR(premiere, 100 + c.elargissement, 2);
    // The last column takes what the others leave of the 240 pixels, or 20 and the list widens.
    const int derniere = c.vingt ? 20 : 240 - premiere - 80;
    EXPECT_EQ(e.Largeur(2), derniere);
    EXPECT_EQ(e.liste->LargeurCourante(2), derniere);
    EXPECT_EQ(e.Largeur(1), 80);
    EXPECT_EQ(e.liste->Width() > largeurAvant, c.vingt);
    EXPECT_EQ(changements, 1);
  }
  // A column of a fixed width in pixels keeps it.
  ListePersoEssai e(420);
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1}, {-100, 50});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecColonnesManuelles}));
  e.Montrer();
  // The negative width is what makes this column fixed at 100 pixels. The drag that follows checks
  // that the grid obeys the same refusal under real mouse input.
  EXPECT_FALSE(e.liste->EstColonneRedimensionnable(0));
  e.ElargirColonne(0, 30);
  EXPECT_EQ(e.Largeur(0), 100);
}

TEST(ListeSelecPersonnalisation, LaRechercheDuTexteParLaListeEtParLeContenu) {
  ListePersoEssai e;
  const std::vector<String> noms{u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Dupont", u"Durand"};
  e.contenu.texte = [&noms](int32_t, int32_t ALigne) { return noms[static_cast<size_t>(ALigne)]; };
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  struct Cas {
    const char16_t* texte;
    bool ordonnee;
    int32_t debut;
    int32_t attendue;
  };
  // Unordered, the search takes the first row whose text begins with the typed one, whatever the
  // case: "Du" gives Dupont (4), "Dur" goes on to Durand (5), "Dx" gives -1. It does not wrap
  // round, so "Alpha" from row 1 is not found. Ordered, it stops at the first row that does not
  // sort before the text: "C" from row 3 gives Delta (3), and "Zorro", after them all, gives the
  // last row (5).
  const std::vector<Cas> cas{
      {u"Du", false, 0, 4},  {u"du", false, 0, 4}, {u"Dur", false, 0, 5}, {u"Dx", false, 0, -1},
      {u"Du", true, 0, 4},   {u"Zorro", true, 0, 5}, {u"B", true, 0, 1},  {u"Alpha", false, 1, -1},
      {u"C", true, 3, 3},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(String(c.texte)));
    EXPECT_EQ(e.liste->ChercherLigneParTexte(c.texte, c.ordonnee, c.debut, 0, nullptr), c.attendue);
  }
  // Ordered, past the rows the filter refuses: the last accepted one.
  e.contenu.nonCandidates = {5};
  EXPECT_EQ(e.liste->ChercherLigneParTexte(u"Zorro", true, 0, 0,
                                           [&e](int32_t l) { return e.contenu.EstLigneCandidateRecherche(e.liste, l); }),
            4);
  e.contenu.nonCandidates.clear();
  // Through the grid: without check boxes, content row 4 is the grid's row 5.
  e.liste->SetRechercheOrdonnee(false);
  EXPECT_EQ(e.liste->ListeChoixSurParseur(nullptr, u"Du"), 5);
  EXPECT_EQ(e.liste->ListeChoixSurParseur(nullptr, u""), -1);
  // The content's own answer goes first.
  e.contenu.reponseRecherche = 2;
  EXPECT_EQ(e.liste->ListeChoixSurParseur(nullptr, u"Du"), 3);
  // Here -1 is a final answer, not a request to let the list search: "Du" would match Dupont, yet
  // no row is returned.
  e.contenu.reponseRecherche = -1;
  EXPECT_EQ(e.liste->ListeChoixSurParseur(nullptr, u"Du"), -1);
}

TEST(ListeSelecPersonnalisation, DansUneListeACochesLaLigneTrouveeEstDonneeAuContenu) {
  ListePersoEssai e;
  const std::vector<String> noms{u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Dupont", u"Durand"};
  e.contenu.texte = [&noms](int32_t, int32_t ALigne) { return noms[static_cast<size_t>(ALigne)]; };
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecCheck}));
  e.liste->SetRechercheOrdonnee(false);
  // With check boxes the result is content row 4 itself, not 5 as in the list without them, and
  // the content is told of it once through SurLigneTrouvee.
  EXPECT_EQ(e.liste->ListeChoixSurParseur(nullptr, u"Du"), 4);
  EXPECT_EQ(e.contenu.trouvees, Vecteur({4}));
  // Without search, nothing.
  ListePersoEssai sans;
  // Copies the function, which still refers to noms; that vector belongs to the test and outlives
  // both lists. The same text that matched above must now give -1, so the option alone accounts
  // for the difference.
  sans.contenu.texte = e.contenu.texte;
  ASSERT_TRUE(sans.liste->Initialiser(&sans.contenu, TypeOptionsListeSelec{cSelecSansParseur}));
  EXPECT_EQ(sans.liste->ListeChoixSurParseur(nullptr, u"Du"), -1);
}

TEST(ListeSelecPersonnalisation, LaRechercheTapeeAuClavierSelectionneLaLigne) {
  ListePersoEssai e;
  const std::vector<String> noms{u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Dupont", u"Durand"};
  e.contenu.texte = [&noms](int32_t, int32_t ALigne) { return noms[static_cast<size_t>(ALigne)]; };
  e.liste->DefinirLignesTitre({0});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  e.liste->SetRechercheOrdonnee(false);
  e.Montrer();
  forms::Application()->SetMainForm(e.fiche);
  // Grid row 0 is the title, so this is the first content row, "Alpha".
  const forms::TPoint p = e.Milieu(0, 1);
  // Taper names no control, so the grid is clicked first to receive the keys. The selection must
  // then hold row 4 alone: the row clicked here may not stay selected beside the one found.
  essai_forms::Cliquer(&e.Grille(), p.X, p.Y);
  essai_forms::Taper(u"Du");
  Pomper();
  EXPECT_EQ(e.liste->GetLignesSelectionnees(), Vecteur({4}));
}

TEST(ListeSelecPersonnalisation, LesBullesDeTitreEtDeCelluleViennentDuContenu) {
  ListePersoEssai e(200);
  // Only content row 1 gets a text too wide for a column of 60 pixels; the others are short enough
  // to fit.
  e.contenu.texte = [](int32_t AColonne, int32_t ALigne) {
    return ALigne == 1 ? String(u"Un texte bien trop long pour tenir dans sa cellule étroite") : u"L" + IntToStr(ALigne) + u"C" + IntToStr(AColonne);
  };
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1}, {-60, -60});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  e.Montrer();
  // Title rows are numbered from -1 up.
  EXPECT_EQ(e.liste->ListeChoixHintTitre(nullptr, 1, 0), u"Titre 1/-1");
  int32_t sup = 0;
  // A text that fits gives no hint; one that does not, its text.
  EXPECT_EQ(e.liste->ListeChoixSurAccederHint(nullptr, 1, 1, e.liste->NomColonne(0), sup), u"");
  // The title takes grid row 0, so grid row 2 is content row 1, the one with the long text, while
  // row 1 above is content row 0.
  EXPECT_EQ(e.liste->ListeChoixSurAccederHint(nullptr, 1, 2, e.liste->NomColonne(0), sup),
            u"Un texte bien trop long pour tenir dans sa cellule étroite");
  EXPECT_FALSE(e.liste->ListeChoixSurForcerHint(nullptr, 2, e.liste->NomColonne(0)));
}

TEST(ListeSelecPersonnalisation, LaMiseEnPlaceBrancheCrayonPoubelleFlechesEtColonneDeCoches) {
  ListePersoEssai e;
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1}, {10, 10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecCheck, cSelecEditableCrayon,
                                                                      cSelecSupprPoubelle, cSelecAvecBoutonsFleches,
                                                                      cSelecAvecColonnesManuelles}));
  e.Montrer();
  // The buttons the options ask for show and are hooked to the list's editing (whose effects the
  // editing tests follow click by click); clicking each of them with nothing to act on is harmless.
  TNVSkinListe* grille = e.liste->ListeChoix();
  EXPECT_TRUE(static_cast<bool>(grille->OnBoutonCrayonClick));
  EXPECT_TRUE(static_cast<bool>(grille->OnBoutonPoubelleClick));
  EXPECT_TRUE(static_cast<bool>(grille->OnBoutonFlecheClick));
  EXPECT_TRUE(static_cast<bool>(grille->SurUpdateEtatBoutonsFleches));
  // The assertions come before the click because the pointer is used at once, and a hidden button
  // would make the click meaningless.
  for (TypeBoutonInterne b : {bCrayon, bPoubelle, bFlecheBas, bFlecheHaut}) {
    TNVSkinListeBoutonImage* bouton = grille->GetBoutonInterne(b);
    ASSERT_NE(bouton, nullptr);
    ASSERT_TRUE(bouton->Visible());
    essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  }
  // The check column neither moves nor changes width; the others may be sized.
  EXPECT_TRUE(e.liste->ListeChoix()->AvecColonneCoche());
  // Grid column 0 holds the check boxes. A move is refused both from it and onto it, so it stays
  // first, while content columns 0 and 1, which are grid columns 1 and 2, may change places.
  EXPECT_FALSE(e.liste->ListeChoixSurAutoriserDeplacementColonne(nullptr, 0, 2));
  EXPECT_FALSE(e.liste->ListeChoixSurAutoriserDeplacementColonne(nullptr, 2, 0));
  EXPECT_TRUE(e.liste->ListeChoixSurAutoriserDeplacementColonne(nullptr, 1, 2));
  EXPECT_FALSE(e.liste->EstColonneRedimensionnable(0));
  EXPECT_TRUE(e.liste->EstColonneRedimensionnable(1));
  const int coche = e.Grille().GetColWidths(0);
  // The refusal is also tried with a real drag on the title's edge, compared with the width
  // measured just before.
  e.ElargirColonne(0, 30);
  EXPECT_EQ(e.Grille().GetColWidths(0), coche);
}

TEST(ListeSelecPersonnalisation, UnTriSurUneColonneNonTriableEstRefuse) {
  ListePersoEssai e;
  e.liste->DefinirColonnes({0, 1, 2}, {10, 10, 10});
  e.liste->SetColonnesNonTriables({1});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecCheck}));
  struct Cas {
    String nom;
    bool attendu;
  };
  // Columns are identified by name here. The check column, the column declared not sortable and a
  // name the list does not know are all refused; only content column 2 passes.
  for (const Cas& c : {Cas{u"Check", false}, Cas{e.liste->NomColonne(1), false}, Cas{e.liste->NomColonne(2), true},
                       Cas{u"Inconnue", false}}) {
    // Starts at true, so a false afterwards can only have been written by the hook, and the
    // accepted case shows that it leaves the value true.
    bool accepter = true;
    e.liste->ListeChoixSurAutoriserTri(nullptr, 0, 0, c.nom, accepter);
    EXPECT_EQ(accepter, c.attendu) << std::string(c.nom.begin(), c.nom.end());
  }
}

TEST(ListeSelecPersonnalisation, LesHauteursDesLignesSuiventLeursTextes) {
  ListePersoEssai e(300);
  e.contenu.lignes = 4;
  // Two ways for a text to need more than one line: row 1 is too long for 150 pixels and wraps,
  // row 2 is short but holds a line break. Rows 0 and 3 stay on one line and serve as the
  // comparison.
  e.contenu.texte = [](int32_t AColonne, int32_t ALigne) -> String {
    if (AColonne == 1 && ALigne == 1) return u"Une adresse longue qui passe sur plusieurs lignes de la cellule";
    if (AColonne == 1 && ALigne == 2) return u"Deux lignes<br>par le HTML";
    return u"Serveur " + IntToStr(ALigne);
  };
  // Only this cell is declared as HTML, which is what makes its <br> count as a line break.
  e.contenu.options = [](int32_t AColonne, int32_t ALigne, TypeOptionsAffichageCellule& AOptions) {
    if (AColonne == 1 && ALigne == 2) AOptions.AfficherHtml(false);
  };
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1}, {-90, -150});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAdapterHauteurLignes}));
  e.Montrer();
  const int defaut = e.Grille().DefaultRowHeight();
  const int fixes = e.Grille().FixedRows();
  EXPECT_EQ(e.Grille().GetRowHeights(fixes + 0), defaut);
  EXPECT_GT(e.Grille().GetRowHeights(fixes + 1), defaut);
  EXPECT_GT(e.Grille().GetRowHeights(fixes + 2), defaut);
  EXPECT_EQ(e.Grille().GetRowHeights(fixes + 3), defaut);
  // The content's base height is a floor.
  e.contenu.hauteurBase = 40;
  // The new base height takes effect when the heights are computed again. Row 1 is checked with
  // "at least" because its wrapped text may fit in 40 pixels or need more.
  e.liste->AdapterHauteursLignes();
  EXPECT_EQ(e.Grille().GetRowHeights(fixes + 0), 40);
  EXPECT_GE(e.Grille().GetRowHeights(fixes + 1), 40);
}

TEST(ListeSelecPersonnalisation, CapturesDesHauteursAjustees) {
  essai_police::ChargerPoliceArdelFontEssai();
  ListePersoEssai e(300);
  e.contenu.lignes = 3;
  e.contenu.texte = [](int32_t AColonne, int32_t ALigne) -> String {
    if (AColonne == 0) return u"Serveur " + IntToStr(ALigne + 1);
    if (ALigne == 1) return u"Une adresse longue qui passe sur plusieurs lignes de la cellule";
    return u"10.0.0." + IntToStr(ALigne + 1);
  };
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1}, {-90, -150});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAdapterHauteurLignes}));
  e.Montrer();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-selec-hauteurs-96"));
  forms::Application()->SetMainForm(e.fiche);
  // From 96 to 144 PPI is a factor of 1.5. The form is scaled after the heights have been fitted
  // once, so the second picture checks fitted rows after a change of scale and not a list created
  // at 144.
  e.fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-selec-hauteurs-144"));
}

TEST(ListeSelecPersonnalisation, UnClicSurUnTitreTrieLeContenuSaufSurUneColonneNonTriable) {
  ListePersoEssai e;
  MagasinColonnesPerso magasin;
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1, 2}, {10, 10, 10});
  e.liste->SetColonnesNonTriables({2});
  // The sort starts on column 0, so finding column 1 as the key later can only be the effect of
  // the click.
  e.liste->SetColonnesTri(0, -1);
  e.liste->SetPersistanceColonnes(magasin.Persistance(), false, u"", false);
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  e.Montrer();
  // Drops any sort requested while the list was being set up, so that what is recorded from here
  // on comes from the clicks.
  e.contenu.tris.clear();
  // The title of column 1: the content sorts on it and the key is kept in the store.
  forms::TPoint p = e.Milieu(1, 0);
  essai_forms::Cliquer(&e.Grille(), p.X, p.Y);
  EXPECT_EQ(e.liste->ColonneTri1(), 1);
  ASSERT_FALSE(e.contenu.tris.empty());
  // Column 1 becomes the only key, with -1 as the second. The store keeps it as the first key
  // under the column's name, even though this list was given no key button.
  EXPECT_EQ(e.contenu.tris.back(), std::make_pair(1, -1));
  EXPECT_EQ(magasin.Persistance()->GetColonneDeTri(1), e.liste->NomColonne(1));
  // Column 2 may not be sorted on: the key stays.
  const size_t avant = e.contenu.tris.size();
  p = e.Milieu(2, 0);
  essai_forms::Cliquer(&e.Grille(), p.X, p.Y);
  EXPECT_EQ(e.liste->ColonneTri1(), 1);
  EXPECT_EQ(e.contenu.tris.size(), avant);
}
