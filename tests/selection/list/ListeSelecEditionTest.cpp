// The selection list's editing protocols over a content and an owner that
// write every call into one journal: the cell edit, the whole-row edit, the
// creation row, the deletion and the moves; then the same protocols reached
// through real input on an offscreen window (a double click that opens the
// text editor over the cell, a click in a single-click column, Delete, F2,
// the arrow buttons), and the picture of a cell being edited.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/waiting/NVDragControlNorvane.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "listparts/editors/Saisies.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_forms::Pomper;

namespace {

using JournalEdition = std::vector<std::string>;
using LignesEdition = std::vector<int32_t>;

// The default branch stands for the creation-row mode, so a mode with no case of its own would
// also appear in the journal as "nouveau".
const char* NomModeEdition(TypeModeEditionSelec AMode) {
  switch (AMode) {
    case cEditSelecCellule: return "cellule";
    case cEditSelecLigne: return "ligne";
    default: return "nouveau";
  }
}

// Turns a validation state into the word the expected journals use. A state other than the three
// listed falls to "ok", which is how the final, accepted Creer is written.
const char* NomEtatEdition(TypeEtatValidation AEtat) {
  switch (AEtat) {
    case cValidationDebut: return "debut";
    case cValidationEnAttente: return "attente";
    case cValidationAbort: return "abandon";
    default: return "ok";
  }
}

// Writes rows in the order received, separated by one space: {1, 3} gives "[1 3]" and an empty
// vector gives "[]". Expected journals compare this text exactly, so a change of separator breaks
// them.
std::string TexteLignesEdition(const LignesEdition& ALignes) {
  std::string texte = "[";
  for (size_t i = 0; i < ALignes.size(); ++i) texte += (i ? " " : "") + std::to_string(ALignes[i]);
  return texte + "]";
}

// A content that writes each call of the editing protocols into the journal and answers as each case sets.
class TContenuEditionEssai : public TContenuSelec {
 public:
  // The journal is borrowed, not owned: it must outlive the content, since nearly every override
  // appends to it.
  explicit TContenuEditionEssai(JournalEdition* AJournal) : TContenuSelec(false), journal(AJournal) {}

  JournalEdition* journal;
  // Row count handed to the list by Remplir, and the upper bound GetLignesVoisines uses. With 6
  // the valid content rows are 0 to 5.
  int32_t lignes = 6;
  // The edit itself (none: accepted, the row unchanged).
  std::function<bool(TypeModeEditionSelec, int32_t, int32_t&)> editer;
  // Answer to the opening Creer, the one in the debut state. False stops a row edit before any
  // bracket is opened.
  bool creerDebut = true;
  // Answer to Creer in the other states, abandon as well as ok. That is why an abandoned row edit
  // can still make CreerLigne return true.
  bool creerFin = true;
  bool peutSupprimer = true;
  bool supprimer = true;
  // True means the content has dealt with the exception and the list returns normally; false makes
  // the list let it go on to the caller.
  bool traiter = true;
  // Rows whose cells are locked whatever the column, since EstCelluleVerrouillee looks at the row
  // alone.
  std::set<int32_t> lignesVerrouillees;
  // Texts saved by an edit, keyed by row * 10 + column: row 2, column 1 is key 21. The key is
  // unambiguous only while columns stay below 10.
  std::map<int32_t, String> valeurs;

  void Noter(const std::string& ATexte) { journal->push_back(ATexte); }
  // Accepts without a journal entry, so validation never shows in the expected sequences.
  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }

  // Gives only the row count and leaves both row vectors as they came. The journal entry makes
  // each refill visible, so its place relative to the edit bracket can be checked.
  bool Remplir(TListeSelec*, LignesEdition&, LignesEdition&, int32_t& ANombre, bool) override {
    Noter("Remplir");
    ANombre = lignes;
    return false;
  }
  // A saved text wins over the generated one, which lets a test see its edit again after the list
  // refills. The lookup comes before the negative-row test, so a saved text for the creation row
  // would win too.
  String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ALigne) override {
    const auto it = valeurs.find(ALigne * 10 + AColonne);
    if (it != valeurs.end()) return it->second;
    // The creation row shows its own caption.
    if (ALigne < 0) return String();
    // Each cell gets a distinct text from its content position: row 2, column 1 reads "Ville 2.1".
    return u"Ville " + IntToStr(ALigne) + u"." + IntToStr(AColonne);
  }
  // The entry is written before the callback runs, so it holds the row the list asked for, not the
  // one the callback may put in ALigne.
  bool Editer(TListeSelec*, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ALigne) override {
    Noter(std::string("Editer ") + NomModeEdition(AMode) + " " + std::to_string(AColonne) + " " +
          std::to_string(ALigne));
    // Without a callback the edit is accepted and ALigne stays as received, which the list treats
    // as "same row".
    return editer ? editer(AMode, AColonne, ALigne) : true;
  }
  bool Creer(TListeSelec*, TypeEtatValidation AEtat, int32_t& ALigne) override {
    Noter(std::string("Creer ") + NomEtatEdition(AEtat) + " " + std::to_string(ALigne));
    return AEtat == cValidationDebut ? creerDebut : creerFin;
  }
  void SurEtatValidationCreation(TListeSelec*, TypeEtatValidation AEtat) override {
    Noter(std::string("EtatCreation ") + NomEtatEdition(AEtat));
  }
  bool TraiterException(int32_t AGenre, const Exception&) override {
    Noter("TraiterException " + std::to_string(AGenre));
    return traiter;
  }
  void SignalerSuppressionImpossible(TListeSelec*, const LignesEdition& ALignes) override {
    Noter("SuppressionImpossible " + TexteLignesEdition(ALignes));
  }
  bool Supprimer(TListeSelec*, const LignesEdition& ALignes) override {
    Noter("Supprimer " + TexteLignesEdition(ALignes));
    return supprimer;
  }
  void ApresSuppression(TListeSelec*, const LignesEdition& ALignes) override {
    Noter("ApresSuppression " + TexteLignesEdition(ALignes));
  }
  // AMessage is written on both outcomes: a reason on refusal, an empty text on acceptance, so no
  // reason is carried over from an earlier call.
  bool PeutSupprimer(TListeSelec*, const LignesEdition& ALignes, String& AMessage) override {
    Noter("PeutSupprimer " + TexteLignesEdition(ALignes));
    AMessage = peutSupprimer ? String() : String(u"Ces villes ont des clients");
    return peutSupprimer;
  }
  // Returns the requested destination, meaning that the row landed exactly where the list asked.
  // The list then moves the row's memberships accordingly.
  int32_t Deplacer(TListeSelec*, int32_t AOrigine, int32_t ADestination) override {
    Noter("Deplacer " + std::to_string(AOrigine) + " " + std::to_string(ADestination));
    return ADestination;
  }
  // Neighbours follow plain row order, with -1 where there is none. Of 6 rows, row 0 gives -1 and
  // 1, row 3 gives 2 and 4, and row 5 gives 4 and -1; the arrow states at both ends rest on this.
  void GetLignesVoisines(TListeSelec*, int32_t ARang, int32_t& APrecedente, int32_t& ASuivante) override {
    APrecedente = ARang > 0 ? ARang - 1 : -1;
    ASuivante = ARang + 1 < lignes ? ARang + 1 : -1;
  }
  bool EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t ALigne) override {
    return lignesVerrouillees.count(ALigne) > 0;
  }
};

// An owner that writes the edit bracket and the modifications into the same journal.
class TProprietaireEditionEssai : public IContainerListeSelec {
 public:
  explicit TProprietaireEditionEssai(JournalEdition* AJournal) : journal(AJournal) {}
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    // The pointer is handed out without counting a reference, because this object's lifetime does
    // not depend on its count.
    if (iid == IContainerListeSelec::IID || iid == IInterface::IID) {
      *out = static_cast<IContainerListeSelec*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Constant counts: the object is a plain C++ member of the fixture, so releasing an interface
  // must never destroy it.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // Selection and validation changes are left out of the journal, so a click that only selects or
  // checks a row leaves it empty.
  void SurChangementSelection(IListeSelec*) override {}
  void SurEtatValidation(IListeSelec*, TypeEtatValidation) override {}
  // The no-row value is written as "min", so expected journals can tell "no particular row" from
  // the creation row, which is written -1.
  void SurModificationListe(IListeSelec*, int32_t AGenre, int32_t ALigne) override {
    journal->push_back("SurModificationListe " + std::to_string(AGenre) + " " +
                       (ALigne == cRangSelecSansLigne ? std::string("min") : std::to_string(ALigne)));
  }
  // "1" opens the edit bracket and "0" closes it. Many tests check where these two entries fall
  // among the content's calls.
  void SurEditionEnCours(IListeSelec*, bool AEnCours) override {
    journal->push_back(std::string("SurEditionEnCours ") + (AEnCours ? "1" : "0"));
  }
  void SurDimensionnement(IListeSelec*, int32_t, int32_t) override {}

  JournalEdition* journal;
};

// The journal and the owner, made before the list that holds the owner.
struct JournalProprietaireEditionEssai {
  // Must stay declared before the owner, whose initializer takes its address: members are built in
  // declaration order and destroyed in reverse.
  JournalEdition journal;
  TProprietaireEditionEssai proprietaire{&journal};
};

// A shown list of six columns over the recording content.
struct ListeEditionEssai : JournalProprietaireEditionEssai, essai_selection::FicheListeSelecEssai {
  // A member, so it is built after both bases and destroyed before them. The journal it points to,
  // held by the first base, exists for its whole life.
  TContenuEditionEssai contenu{&journal};

  // The owner passed here is already built because its struct is the first base. Swapping the two
  // bases would hand the form an owner that does not exist yet.
  ListeEditionEssai() : FicheListeSelecEssai(&proprietaire, 520, 480) {}
  // Detruire runs in the destructor's body, while the content, the owner and the journal are all
  // still alive. Left to the base destructor, it would run after the content is gone.
  ~ListeEditionEssai() { Detruire(); }

  // Binds with these options; the editable and creation-row columns; the journal starts empty.
  void Lier(TypeOptionsListeSelec AOptions, const LignesEdition& AEditables, const LignesEdition& ACreation) {
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes({0, 1, 2, 3, 4, 5}, {-70, -70, -70, -70, -70, -70});
    liste->DefinirColonnesEditables(AEditables, ACreation);
    ASSERT_TRUE(liste->Initialiser(&contenu, AOptions));
    liste->DefinirColonnesEditables(AEditables, ACreation);
    Montrer();
    // Binding and showing can write entries of their own, such as Remplir. Clearing last means
    // each test's journal begins with its own first action.
    journal.clear();
  }
  // The cell's centre in the grid's client coordinates (content column and row).
  forms::TPoint Centre(int32_t AColonne, int32_t ALigne) {
    // CellRect works in grid indices, which count headings and display order, so content column
    // and row are converted first.
    const forms::TRect r = Grille().CellRect(liste->ColonneContenuVersColonneListe(AColonne),
                                             liste->LigneContenuVersLigneListe(ALigne), false);
    // The midpoint keeps simulated clicks away from the cell's borders: edges at 70 and 140 give
    // 105.
    return forms::TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

}  // namespace

// ---- The protocols, called directly

TEST(ListeSelecEdition, LeditionDUneCelluleHorsColonnesEditablesOuSurLaLigneDeCreationNeDitRien) {
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecAvecLigneNouveau, cSelecEditableDoubleClic}, {1, 2}, {1});
  struct Cas {
    const char* nom;
    int32_t ligne, colonne;
  };
  for (const Cas& c : {Cas{"la ligne de creation", -1, 1}, Cas{"une colonne non editable", 2, 3},
                       Cas{"une colonne de creation seulement", 2, 0}}) {
    // EditerCellule takes the row by reference, so each case passes a copy and then checks that a
    // refused call left it alone.
    int32_t ligne = c.ligne;
    EXPECT_FALSE(e.liste->EditerCellule(ligne, c.colonne, forms::TRect{}, true)) << c.nom;
    EXPECT_EQ(ligne, c.ligne) << c.nom;
    // The first entry is printed on failure; the test for an empty journal guards front(), which
    // is undefined on an empty vector.
    EXPECT_TRUE(e.journal.empty()) << c.nom << ": " << (e.journal.empty() ? "" : e.journal.front());
  }
}

// An accepted edit reports the modification and refills before the bracket closes; a refused one
// goes straight to the close. Without the quit argument the bracket stays open, so that a
// following edit can continue it.
TEST(ListeSelecEdition, LeditionDUneCelluleEstEncadreeEtSuivieDUnRemplissage) {
  struct Cas {
    const char* nom;
    bool quitter;
    int32_t ligneRendue;
    bool accepte;
    JournalEdition attendu;
  };
  // In the second case the content returns row 3, yet the modification names row 2: the notice is
  // about the row edited, while the new row goes back to the caller.
  const std::vector<Cas> cas{
      {"acceptee, en quittant", true, 2, true,
       {"SurEditionEnCours 1", "Editer cellule 1 2", "SurModificationListe 1 2", "Remplir", "SurEditionEnCours 0"}},
      {"acceptee, sans quitter", false, 3, true,
       {"SurEditionEnCours 1", "Editer cellule 1 2", "SurModificationListe 1 2", "Remplir"}},
      {"refusee", true, 2, false, {"SurEditionEnCours 1", "Editer cellule 1 2", "SurEditionEnCours 0"}},
  };
  for (const Cas& c : cas) {
    ListeEditionEssai e;
    e.Lier(TypeOptionsListeSelec{cSelecEditableDoubleClic}, {1}, {});
    // The returned row is set even when the edit is refused, which shows that the caller receives
    // ALigne on both outcomes.
    e.contenu.editer = [&](TypeModeEditionSelec, int32_t, int32_t& ALigne) {
      ALigne = c.ligneRendue;
      return c.accepte;
    };
    int32_t ligne = 2;
    EXPECT_EQ(e.liste->EditerCellule(ligne, 1, forms::TRect{1, 2, 3, 4}, c.quitter), c.accepte) << c.nom;
    EXPECT_EQ(ligne, c.ligneRendue) << c.nom;
    EXPECT_EQ(e.journal, c.attendu) << c.nom;
    // The edited cell's rectangle is available only during the edit: the next test reads {10, 20,
    // 30, 40} from inside the callback, and here it is empty again on return.
    EXPECT_TRUE(e.liste->RectCelluleEditee().IsEmpty()) << c.nom;
  }
}

TEST(ListeSelecEdition, UneCelluleRenduePlusieursLignesPlusLoinDevientLeSeulChoix) {
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecAvecMultiSelection}, {1}, {});
  // Rows 0 and 1 are checked beforehand so that the test can see them dropped: when the edit of
  // row 2 returns row 5, the user's checks become {5} alone, with no row left as unchecked by the
  // user.
  e.liste->SetLignesCochees({0, 1});
  forms::TRect vu;
  e.contenu.editer = [&](TypeModeEditionSelec, int32_t, int32_t& ALigne) {
    // Read inside the callback because the list clears the rectangle once the edit ends.
    vu = e.liste->RectCelluleEditee();
    ALigne = 5;
    return true;
  };
  int32_t ligne = 2;
  ASSERT_TRUE(e.liste->EditerCellule(ligne, 1, forms::TRect{10, 20, 30, 40}, true));
  EXPECT_EQ(vu, (forms::TRect{10, 20, 30, 40})) << "the content's editor reads the cell's rectangle";
  EXPECT_EQ(e.liste->GetLignesCocheesParUtilisateur(), LignesEdition{5});
  EXPECT_TRUE(e.liste->GetLignesDecocheesParUtilisateur().empty());
}

// The content is consulted first and its answer decides between a false return and a rethrow. The
// closing entry comes in both cases, so an owner is not left believing an edit is running.
TEST(ListeSelecEdition, UneExceptionDeLeditionVaAuContenuEtLeCrochetSeFerme) {
  for (bool traitee : {true, false}) {
    ListeEditionEssai e;
    e.Lier(TypeOptionsListeSelec{cSelecEditableDoubleClic}, {1}, {});
    e.contenu.traiter = traitee;
    // The explicit bool is needed: a body that only throws would be deduced as void and would not
    // fit the std::function.
    e.contenu.editer = [](TypeModeEditionSelec, int32_t, int32_t&) -> bool {
      throw Exception(u"La ville existe déjà");
    };
    int32_t ligne = 1;
    if (traitee) {
      EXPECT_FALSE(e.liste->EditerCellule(ligne, 1, forms::TRect{}, true));
    } else {
      EXPECT_THROW(e.liste->EditerCellule(ligne, 1, forms::TRect{}, true), Exception);
    }
    // The 0 is the kind passed for a cell edit; the row edit passes 1 and the creation row 2, as
    // their own tests show.
    EXPECT_EQ(e.journal, (JournalEdition{"SurEditionEnCours 1", "Editer cellule 1 1", "TraiterException 0",
                                         "SurEditionEnCours 0"}))
        << traitee;
  }
}

// The opening Creer is asked before the bracket opens, so a refusal there leaves nothing to close
// and the owner hears neither "1" nor "0".
TEST(ListeSelecEdition, CreerRefusantLeDebutNeDitRienAuProprietaire) {
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecEditableCrayon}, {1, 2}, {});
  e.contenu.creerDebut = false;
  int32_t ligne = 3;
  EXPECT_FALSE(e.liste->CreerLigne(ligne));
  EXPECT_EQ(e.journal, JournalEdition{"Creer debut 3"});
}

TEST(ListeSelecEdition, LeditionDUneLignePasseSesColonnesEditablesEntreDeuxCreer) {
  struct Cas {
    const char* nom;
    std::set<int32_t> refusees;
    bool creerFin;
    bool attendu;
    JournalEdition journal;
  };
  // Each accepted column is reported at once, so when column 4 is refused the notice for column 1
  // has already gone out and is not taken back. The closing Creer then says abandon. A refusal of
  // the final Creer only drops the last modification notice.
  const std::vector<Cas> cas{
      {"toutes acceptees", {}, true, true,
       {"Creer debut 3", "SurEditionEnCours 1", "Editer ligne 1 3", "SurModificationListe 1 3", "Editer ligne 4 3",
        "SurModificationListe 1 3", "Creer ok 3", "SurModificationListe 1 3", "SurEditionEnCours 0"}},
      {"la seconde refusee", {4}, true, true,
       {"Creer debut 3", "SurEditionEnCours 1", "Editer ligne 1 3", "SurModificationListe 1 3", "Editer ligne 4 3",
        "Creer abandon 3", "SurEditionEnCours 0"}},
      {"le contenu refuse la fin", {}, false, false,
       {"Creer debut 3", "SurEditionEnCours 1", "Editer ligne 1 3", "SurModificationListe 1 3", "Editer ligne 4 3",
        "SurModificationListe 1 3", "Creer ok 3", "SurEditionEnCours 0"}},
  };
  for (const Cas& c : cas) {
    ListeEditionEssai e;
    // Column 2 is editable but not displayed: it is skipped.
    e.liste->DefinirLignesTitre({0});
    e.liste->DefinirColonnes({0, 1, 2, 3, 4, 5}, {-70, -70, -70, -70, -70, -70}, {2});
    e.liste->DefinirColonnesEditables({1, 2, 4}, {});
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecEditableCrayon}));
    e.liste->DefinirColonnesEditables({1, 2, 4}, {});
    e.Montrer();
    e.journal.clear();
    e.contenu.creerFin = c.creerFin;
    // Refusal goes by column, so a case can accept column 1 and stop the sequence at column 4.
    e.contenu.editer = [&](TypeModeEditionSelec, int32_t AColonne, int32_t&) {
      return c.refusees.count(AColonne) == 0;
    };
    int32_t ligne = 3;
    // The second case expects true although a column was refused: CreerLigne returns the content's
    // answer to the last Creer, here abandon, and creerFin is true.
    EXPECT_EQ(e.liste->CreerLigne(ligne), c.attendu) << c.nom;
    EXPECT_EQ(e.journal, c.journal) << c.nom;
  }
}

TEST(ListeSelecEdition, UneLigneVerrouilleeOuDesColonnesNonAfficheesNeSontPasEditees) {
  ListeEditionEssai e;
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1, 2, 3}, {-70, -70, -70, -70}, {2, 3});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecEditableCrayon}));
  e.liste->DefinirColonnesEditables({0, 1, 2, 3}, {});
  e.Montrer();
  e.journal.clear();
  // EditerColonnesLigne is called directly, without the two Creer calls that CreerLigne puts
  // around it. Columns 2 and 3 are hidden, so nothing remains to edit and the result is abandon.
  EXPECT_EQ(e.liste->EditerColonnesLigne(cEditSelecLigne, 1, {2, 3}), cValidationAbort);
  EXPECT_TRUE(e.journal.empty()) << "no column displayed: no edit";
  e.contenu.lignesVerrouillees = {1};
  // Columns 0 and 1 are displayed here, so the lock on row 1 is what stops the edit this time.
  EXPECT_EQ(e.liste->EditerColonnesLigne(cEditSelecLigne, 1, {0, 1}), cValidationAbort);
  EXPECT_TRUE(e.journal.empty()) << "a locked row: no edit";
  // A read-only list edits nothing either.
  e.contenu.lignesVerrouillees.clear();
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecEditableCrayon, cSelecLectureSeule}));
  // Binding again may write to the journal, so it is emptied before the read-only check.
  e.journal.clear();
  EXPECT_EQ(e.liste->EditerColonnesLigne(cEditSelecLigne, 1, {0, 1}), cValidationAbort);
  EXPECT_TRUE(e.journal.empty());
}

TEST(ListeSelecEdition, UneExceptionDeLeditionDeLigneDonneAbandonAuContenu) {
  for (bool traitee : {true, false}) {
    ListeEditionEssai e;
    e.Lier(TypeOptionsListeSelec{cSelecEditableCrayon}, {1}, {});
    e.contenu.traiter = traitee;
    e.contenu.editer = [](TypeModeEditionSelec, int32_t, int32_t&) -> bool {
      throw Exception(u"Le code postal est incorrect");
    };
    int32_t ligne = 2;
    if (traitee) {
      EXPECT_TRUE(e.liste->CreerLigne(ligne)) << "the answer of the last Creer";
    } else {
      EXPECT_THROW(e.liste->CreerLigne(ligne), Exception);
    }
    // The content first gets its abandon, so it can undo what the opening Creer began, and only
    // then sees the exception. The bracket closes last, whether the exception is handled or
    // rethrown.
    EXPECT_EQ(e.journal, (JournalEdition{"Creer debut 2", "SurEditionEnCours 1", "Editer ligne 1 2", "Creer abandon 2",
                                         "TraiterException 1", "SurEditionEnCours 0"}))
        << traitee;
  }
}

TEST(ListeSelecEdition, LaLigneDeCreationAttendLaDerniereColonneAvantDeValider) {
  ListeEditionEssai e;
  // No ordinary editable column, and columns 2 and 5 for the creation row: 5 is the last one, and
  // editing it is what completes the new row.
  e.Lier(TypeOptionsListeSelec{cSelecAvecLigneNouveau, cSelecEditableDoubleClic}, {}, {2, 5});
  EXPECT_EQ(e.liste->EtatLigneCreation(), cValidationDebut);
  // Column 2 is not the last, so the accepted edit leaves the row waiting: the state is reported
  // before the edit as debut and after it as attente, with no refill.
  EXPECT_TRUE(e.liste->EditerLigneCreation(2, forms::TRect{}, true));
  EXPECT_EQ(e.journal, (JournalEdition{"SurEditionEnCours 1", "EtatCreation debut", "Editer nouveau 2 -1",
                                       "EtatCreation attente", "SurEditionEnCours 0"}));
  EXPECT_EQ(e.liste->EtatLigneCreation(), cValidationEnAttente);
  e.journal.clear();
  EXPECT_TRUE(e.liste->EditerLigneCreation(5, forms::TRect{}, true));
  // The first state reported is the attente kept from the previous edit. After ok the list refills
  // before telling the owner, here with kind 0 and row -1, and the state returns to debut for the
  // next new row.
  EXPECT_EQ(e.journal, (JournalEdition{"SurEditionEnCours 1", "EtatCreation attente", "Editer nouveau 5 -1",
                                       "EtatCreation ok", "Remplir", "SurModificationListe 0 -1",
                                       "SurEditionEnCours 0"}));
  EXPECT_EQ(e.liste->EtatLigneCreation(), cValidationDebut);
  // A column that is not a creation-row column stops at abandon, without asking the content to edit.
  e.journal.clear();
  // With the quit argument false the bracket is not closed, hence no final "0". The state stays at
  // abandon until another edit begins.
  EXPECT_FALSE(e.liste->EditerLigneCreation(3, forms::TRect{}, false));
  EXPECT_EQ(e.journal, (JournalEdition{"SurEditionEnCours 1", "EtatCreation debut", "EtatCreation abandon"}));
  EXPECT_EQ(e.liste->EtatLigneCreation(), cValidationAbort);
  // A refused edit abandons; the next creation-row edit starts again.
  e.journal.clear();
  e.contenu.editer = [](TypeModeEditionSelec, int32_t, int32_t&) { return false; };
  EXPECT_FALSE(e.liste->EditerLigneCreation(2, forms::TRect{}, true));
  // The edit starts from debut even though the previous call ended in abandon: an abandoned row is
  // not resumed.
  EXPECT_EQ(e.journal, (JournalEdition{"SurEditionEnCours 1", "EtatCreation debut", "Editer nouveau 2 -1",
                                       "EtatCreation abandon", "SurEditionEnCours 0"}));
}

TEST(ListeSelecEdition, UneExceptionSurLaLigneDeCreationLaLaisseDansSonEtat) {
  for (bool traitee : {true, false}) {
    ListeEditionEssai e;
    e.Lier(TypeOptionsListeSelec{cSelecAvecLigneNouveau, cSelecEditableDoubleClic}, {}, {2, 5});
    // A first accepted edit puts the row in the waiting state, so the exception in column 5
    // strikes a row that is already half filled.
    ASSERT_TRUE(e.liste->EditerLigneCreation(2, forms::TRect{}, true));
    e.journal.clear();
    e.contenu.traiter = traitee;
    e.contenu.editer = [](TypeModeEditionSelec, int32_t, int32_t&) -> bool {
      throw Exception(u"Le nom de la ville est vide");
    };
    if (traitee) {
      EXPECT_FALSE(e.liste->EditerLigneCreation(5, forms::TRect{}, true));
    } else {
      EXPECT_THROW(e.liste->EditerLigneCreation(5, forms::TRect{}, true), Exception);
    }
    EXPECT_EQ(e.journal, (JournalEdition{"SurEditionEnCours 1", "EtatCreation attente", "Editer nouveau 5 -1",
                                         "TraiterException 2", "SurEditionEnCours 0"}))
        << traitee;
    // Unlike a refused edit, an exception reports no abandon: the row keeps waiting, so the user
    // can correct column 5 without entering column 2 again.
    EXPECT_EQ(e.liste->EtatLigneCreation(), cValidationEnAttente) << traitee;
  }
}

// The content may refuse before anything is touched, and ApresSuppression runs only once Supprimer
// has returned true. Every path of an editable list ends by closing the edit, even with an empty
// selection.
TEST(ListeSelecEdition, LaSuppressionSuitLeContenuEtFinitToujoursLEdition) {
  struct Cas {
    const char* nom;
    LignesEdition choix;
    bool peut, supprime;
    JournalEdition attendu;
  };
  // A refusal by PeutSupprimer is announced through SignalerSuppressionImpossible, whereas a false
  // from Supprimer is silent: no notice, no ApresSuppression and no refill.
  const std::vector<Cas> cas{
      {"selection vide", {}, true, true, {"PeutSupprimer []", "SurEditionEnCours 0"}},
      {"refusee", {1, 3}, false, true,
       {"PeutSupprimer [1 3]", "SuppressionImpossible [1 3]", "SurEditionEnCours 0"}},
      {"acceptee", {1, 3}, true, true,
       {"PeutSupprimer [1 3]", "Supprimer [1 3]", "ApresSuppression [1 3]", "SurModificationListe 2 min", "Remplir",
        "SurEditionEnCours 0"}},
      {"le contenu ne supprime rien", {2}, true, false,
       {"PeutSupprimer [2]", "Supprimer [2]", "SurEditionEnCours 0"}},
  };
  for (const Cas& c : cas) {
    ListeEditionEssai e;
    e.Lier(TypeOptionsListeSelec{cSelecAvecMultiSelection, cSelecSupprPoubelle}, {}, {});
    e.liste->SetLignesCochees(c.choix);
    // Cleared after the selection is set, so the sequence begins with SupprimerSelection itself.
    e.journal.clear();
    e.contenu.peutSupprimer = c.peut;
    e.contenu.supprimer = c.supprime;
    e.liste->SupprimerSelection();
    EXPECT_EQ(e.journal, c.attendu) << c.nom;
    if (!c.peut) {
      EXPECT_EQ(e.liste->MessageSuppression(), u"Ces villes ont des clients") << c.nom;
    }
  }
  // Never in a read-only list.
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecAvecMultiSelection, cSelecLectureSeule}, {}, {});
  // The read-only option is tested before the content is asked: not even PeutSupprimer is called.
  e.liste->SupprimerSelection();
  EXPECT_TRUE(e.journal.empty());
}

TEST(ListeSelecEdition, DeplacerUneLigneEchangeSesAppartenancesAvecLaNouvelle) {
  // A check list with a cursor: the user's sets and the grid selection are apart.
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecAvecCheck, cSelecAvecBoutonsFleches}, {}, {});
  ASSERT_TRUE(e.liste->AvecCurseurSelection());
  // Row 4 is put in both sets, checked and selected, because a list with a cursor keeps them apart
  // and the move has to carry each one over to the new row.
  e.liste->SetLignesCochees({4});
  e.liste->SetLignesSelectionnees({4});
  e.journal.clear();
  // -1 is up and 1 is down: row 4 goes to row 3, its previous neighbour. Row 3 was in neither set,
  // so after the exchange row 4 is in neither.
  e.liste->BoutonFlecheClick(-1);
  EXPECT_EQ(e.journal, (JournalEdition{"Deplacer 4 3", "Remplir", "SurModificationListe 3 min"}));
  EXPECT_EQ(e.liste->GetLignesCocheesParUtilisateur(), LignesEdition{3});
  EXPECT_EQ(e.liste->GetLignesSelectionnees(), LignesEdition{3}) << "the moved row stays selected";
  // Down from 3 to 4: the membership follows back; a row in neither set stays so.
  e.journal.clear();
  e.liste->BoutonFlecheClick(1);
  EXPECT_EQ(e.journal, (JournalEdition{"Deplacer 3 4", "Remplir", "SurModificationListe 3 min"}));
  EXPECT_EQ(e.liste->GetLignesCocheesParUtilisateur(), LignesEdition{4});
}

TEST(ListeSelecEdition, LesFlechesSuiventLaLigneSelectionneeEtLaRecherche) {
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecAvecCheck, cSelecAvecBoutonsFleches}, {}, {});
  struct Cas {
    LignesEdition selection;
    bool bas, haut;
  };
  // With rows 0 to 5, row 0 can only go down, row 5 only up and row 3 both ways. Two rows or none
  // turn both arrows off, as a move concerns exactly one row.
  for (const Cas& c : {Cas{{0}, true, false}, Cas{{3}, true, true}, Cas{{5}, false, true}, Cas{{2, 3}, false, false},
                       Cas{{}, false, false}}) {
    e.liste->SetLignesSelectionnees(c.selection);
    // Both outputs start at the opposite of what is expected, so a value left unwritten fails the
    // test.
    bool bas = !c.bas, haut = !c.haut;
    e.liste->EtatBoutonsFleches(bas, haut);
    EXPECT_EQ(bas, c.bas) << TexteLignesEdition(c.selection);
    EXPECT_EQ(haut, c.haut) << TexteLignesEdition(c.selection);
  }
  e.liste->SetLignesSelectionnees({3});
  // Row 3 could move both ways, so it is the visible search that turns both arrows off.
  e.liste->ListeChoix()->AfficherRecherche();
  Pomper();
  ASSERT_TRUE(e.liste->RechercheVisible());
  bool bas = true, haut = true;
  e.liste->EtatBoutonsFleches(bas, haut);
  EXPECT_FALSE(bas);
  EXPECT_FALSE(haut);
}

// ---- Through real input on the offscreen window

TEST(ListeSelecEdition, LeDoubleClicEditeLaCelluleAvecLEditeurEnPlace) {
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecEditableDoubleClic}, {1}, {});
  e.Grille().SetFocus();
  Pomper();
  // The content runs the text editor over the cell; Return goes on with the next row.
  e.contenu.editer = [&](TypeModeEditionSelec, int32_t AColonne, int32_t& ALigne) {
    String texte = e.contenu.GetTexteCellule(e.liste, AColonne, ALigne);
    TypeToucheDeValidation touche = tvAucune;
    const bool ok =
        SaisirTexteSurCellule(e.liste->Grille(), e.liste->ColonneContenuVersColonneListe(AColonne),
                              e.liste->LigneContenuVersLigneListe(ALigne), 40, true, true, nullptr, touche, texte);
    // A cancelled editor leaves the stored text alone and refuses the edit, so the list neither
    // notifies nor refills.
    if (!ok) return false;
    // Saved before the row is advanced, otherwise the text of row 2 would go under row 3's key.
    e.contenu.valeurs[ALigne * 10 + AColonne] = texte;
    // Return hands back row 3 for row 2. The list takes a different row as a request to go on, and
    // opens the editor there in the same column.
    if (touche == tvRetour) ++ALigne;
    return true;
  };
  essai_editeurs::ActeurEditeur acteur;
  // First editor, on row 2: Ctrl+A selects the old text so that typing replaces it, and Return
  // validates.
  acteur.Puis([] {
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"Dunkerque");
    essai_forms::Touche(Qt::Key_Return);
  });
  // Second editor, opened on row 3 by that Return. Escape refuses it and so ends the chain;
  // without this step the editor would stay open.
  acteur.Puis([] { essai_forms::Touche(Qt::Key_Escape); });
  const forms::TPoint p = e.Centre(1, 2);
  essai_forms::DoubleCliquer(&e.Grille(), p.X, p.Y);
  Pomper();
  EXPECT_TRUE(acteur.Fini());
  EXPECT_EQ(e.contenu.valeurs[21], u"Dunkerque");
  EXPECT_EQ(e.Texte(e.liste->ColonneContenuVersColonneListe(1), e.liste->LigneContenuVersLigneListe(2)),
            u"Dunkerque");
  // There are two "1" entries but a single "0": the first edit continues into the next row without
  // closing, and only the cancelled edit of row 3 closes the bracket.
  EXPECT_EQ(e.journal, (JournalEdition{"SurEditionEnCours 1", "Editer cellule 1 2", "SurModificationListe 1 2",
                                       "Remplir", "SurEditionEnCours 1", "Editer cellule 1 3",
                                       "SurEditionEnCours 0"}));
  EXPECT_FALSE(e.Grille().EditionEnCours());
}

TEST(ListeSelecEdition, UnClicDansUneColonneSimpleClicEditeLaCelluleDUneListeACoches) {
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecAvecCheck}, {2}, {});
  // In a check list a plain click normally checks the row; declaring column 2 as single-click
  // makes the click edit its cell instead.
  e.liste->DefinirColonnesSimpleClic({2});
  const forms::TPoint p = e.Centre(2, 1);
  essai_forms::Cliquer(&e.Grille(), p.X, p.Y);
  Pomper();
  EXPECT_EQ(e.journal, (JournalEdition{"SurEditionEnCours 1", "Editer cellule 2 1", "SurModificationListe 1 1",
                                       "Remplir", "SurEditionEnCours 0"}));
  // A click in another column only checks.
  e.journal.clear();
  const forms::TPoint q = e.Centre(3, 2);
  essai_forms::Cliquer(&e.Grille(), q.X, q.Y);
  Pomper();
  // The check itself is not journalled, so an empty journal here means that no edit was started.
  EXPECT_TRUE(e.journal.empty());
}

TEST(ListeSelecEdition, LeDoubleClicDUneListeACochesEditeUneCelluleEditable) {
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecAvecCheck, cSelecEditableDoubleClic}, {2}, {});
  const forms::TPoint p = e.Centre(2, 4);
  essai_forms::DoubleCliquer(&e.Grille(), p.X, p.Y);
  Pomper();
  EXPECT_EQ(e.journal, (JournalEdition{"SurEditionEnCours 1", "Editer cellule 2 4", "SurModificationListe 1 4",
                                       "Remplir", "SurEditionEnCours 0"}));
}

TEST(ListeSelecEdition, SupprEtF2PassentParLeContenu) {
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecSupprSansInfoFantome, cSelecEditableCrayon}, {1}, {});
  // Clicking column 0 selects row 2 without starting an edit, since column 1 is the editable one.
  const forms::TPoint p = e.Centre(0, 2);
  essai_forms::Cliquer(&e.Grille(), p.X, p.Y);
  Pomper();
  ASSERT_EQ(e.liste->GetLignesSelectionnees(), LignesEdition{2});
  e.journal.clear();
  essai_forms::Touche(Qt::Key_Delete);
  Pomper();
  // The same sequence as a direct SupprimerSelection: the key goes through the content's full
  // protocol, permission first.
  EXPECT_EQ(e.journal, (JournalEdition{"PeutSupprimer [2]", "Supprimer [2]", "ApresSuppression [2]",
                                       "SurModificationListe 2 min", "Remplir", "SurEditionEnCours 0"}));
  // F2: the pencil edits the selected row through the row protocol.
  e.liste->SetLignesCochees({2});
  e.journal.clear();
  essai_forms::Touche(Qt::Key_F2);
  Pomper();
  // Here the refill comes after the bracket has closed, whereas a cell edit refills inside it.
  EXPECT_EQ(e.journal, (JournalEdition{"Creer debut 2", "SurEditionEnCours 1", "Editer ligne 1 2",
                                       "SurModificationListe 1 2", "Creer ok 2", "SurModificationListe 1 2",
                                       "SurEditionEnCours 0", "Remplir"}));
}

TEST(ListeSelecEdition, LesBoutonsFlechesDeplacentLaLigneChoisie) {
  essai_police::ChargerPoliceArdelFontEssai();
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecAvecBoutonsFleches}, {}, {});
  const forms::TPoint p = e.Centre(0, 4);
  essai_forms::Cliquer(&e.Grille(), p.X, p.Y);
  Pomper();
  // There is no check option here, so the click alone makes row 4 the user's choice, and the arrow
  // acts on that choice.
  ASSERT_EQ(e.liste->GetLignesCocheesParUtilisateur(), LignesEdition{4});
  TNVSkinListeBoutonImage* haut = e.liste->ListeChoix()->GetBoutonInterne(bFlecheHaut);
  ASSERT_NE(haut, nullptr);
  ASSERT_TRUE(haut->Showing());
  ASSERT_TRUE(haut->Enabled());
  e.journal.clear();
  // The click is given in the button's own coordinates, so half its width and height is its centre
  // at whatever size it has.
  essai_forms::Cliquer(haut, haut->Width() / 2, haut->Height() / 2);
  Pomper();
  EXPECT_EQ(e.journal, (JournalEdition{"Deplacer 4 3", "Remplir", "SurModificationListe 3 min"}));
  EXPECT_EQ(e.liste->GetLignesCocheesParUtilisateur(), LignesEdition{3}) << "row 3 takes row 4's check";
  EXPECT_EQ(e.Grille().EnsembleSelection().Count(), 1);
  // At the top, the up arrow is off.
  e.liste->SetLignesCochees({0});
  // The buttons are asked to read their state again: row 0 has no previous neighbour, so the up
  // arrow goes off.
  e.liste->ListeChoix()->MettreAJourEtatBoutons();
  EXPECT_FALSE(haut->Enabled());
}

TEST(ListeSelecEdition, ImageDUneCelluleEnEdition) {
  essai_police::ChargerPoliceArdelFontEssai();
  // 144 is one and a half times 96, so the second pass checks the editor's placement over a scaled
  // cell against its own reference picture.
  for (int ppi : {96, 144}) {
    ListeEditionEssai e;
    e.Lier(TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecAvecLigneNouveau}, {1}, {1});
    if (ppi != 96) {
      forms::Application()->SetMainForm(e.fiche);
      e.fiche->ScaleForPPI(ppi);
      Pomper();
    }
    e.Grille().SetFocus();
    Pomper();
    // Declared outside the callbacks because it is filled while the editor is open and compared
    // after the editor has closed.
    QImage image;
    e.contenu.editer = [&](TypeModeEditionSelec, int32_t AColonne, int32_t& ALigne) {
      String texte = e.contenu.GetTexteCellule(e.liste, AColonne, ALigne);
      TypeToucheDeValidation touche = tvAucune;
      return SaisirTexteSurCellule(e.liste->Grille(), e.liste->ColonneContenuVersColonneListe(AColonne),
                                   e.liste->LigneContenuVersLigneListe(ALigne), 40, false, true, nullptr, touche,
                                   texte);
    };
    essai_editeurs::ActeurEditeur acteur;
    acteur.Puis([&] {
      // End puts the caret after the existing text, so the typing adds to it and the picture shows
      // "Ville 2.1 Nord".
      essai_forms::Touche(Qt::Key_End);
      essai_forms::Taper(u" Nord");
      Pomper();
      // The capture has to come before Escape, which closes the editor and takes it out of the
      // picture.
      image = forms::qt::Capture(e.liste);
      essai_forms::Touche(Qt::Key_Escape);
    });
    // Computed after the scaling, because the cell's rectangle changes with the resolution.
    const forms::TPoint p = e.Centre(1, 2);
    essai_forms::DoubleCliquer(&e.Grille(), p.X, p.Y);
    Pomper();
    ASSERT_TRUE(acteur.Fini());
    EXPECT_TRUE(essai_forms::ConformeALaReference(image, "liste-selec-edition-" + std::to_string(ppi)));
  }
}

TEST(ListeSelecEdition, LaPoubelleEtLeCrayonSuiventLaSelection) {
  essai_police::ChargerPoliceArdelFontEssai();
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecSupprPoubelle, cSelecEditableCrayon}, {1}, {});
  // The lock on row 3 affects editing only: the pencil goes off for that row while the bin stays
  // on.
  e.contenu.lignesVerrouillees = {3};
  TNVSkinListeBoutonImage* poubelle = e.liste->ListeChoix()->GetBoutonInterne(bPoubelle);
  TNVSkinListeBoutonImage* crayon = e.liste->ListeChoix()->GetBoutonInterne(bCrayon);
  ASSERT_NE(poubelle, nullptr);
  ASSERT_NE(crayon, nullptr);
  // Nothing has been clicked yet, so the buttons are refreshed by hand to check their state with
  // an empty selection.
  e.liste->MajBoutons();
  EXPECT_FALSE(poubelle->Enabled()) << "nothing selected";
  EXPECT_FALSE(crayon->Enabled());
  struct Cas {
    int32_t ligne;
    bool crayon;
  };
  for (const Cas& c : {Cas{2, true}, Cas{3, false}}) {
    const forms::TPoint p = e.Centre(0, c.ligne);
    essai_forms::Cliquer(&e.Grille(), p.X, p.Y);
    Pomper();
    EXPECT_TRUE(poubelle->Enabled()) << c.ligne;
    EXPECT_EQ(crayon->Enabled(), c.crayon) << c.ligne << ": a locked row has no editable cell";
  }
  // The bin's click deletes the selected row.
  e.journal.clear();
  essai_forms::Cliquer(poubelle, poubelle->Width() / 2, poubelle->Height() / 2);
  Pomper();
  // Row 3 is the one deleted because the loop's last click left it selected.
  EXPECT_EQ(e.journal, (JournalEdition{"PeutSupprimer [3]", "Supprimer [3]", "ApresSuppression [3]",
                                       "SurModificationListe 2 min", "Remplir", "SurEditionEnCours 0"}));
}

TEST(ListeSelecEdition, UnDeplacementParGlisserEstEncadreDuDebutAuDepot) {
  ListeEditionEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecDropAvecInfoFantome, cSelecAvecBoutonsFleches}, {}, {});
  e.liste->SetLignesCochees({4});
  e.liste->SetLignesSelectionnees({4});
  e.journal.clear();
  // Drag and drop handlers receive grid coordinates, so content row 4 is grid row 4 + fixes.
  const int32_t fixes = e.Grille().FixedRows();
  TDragControlNorvane* glisse = nullptr;
  EXPECT_TRUE(e.liste->ListeChoixDragCreate(nullptr, TListCoord{0, 4 + fixes}, glisse));
  EXPECT_EQ(e.journal, JournalEdition{"SurEditionEnCours 1"}) << "the bracket opens at the drag's start";
  EXPECT_EQ(e.liste->ListeChoixDragTitle(nullptr, 0, 4 + fixes), u"Sélection");
  e.journal.clear();
  // A drop elsewhere than in the list moves nothing.
  e.liste->ListeChoixOnDropInfos(nullptr, nullptr, dtiOuterDrop, TListCoord{0, 4 + fixes}, TListCoord{0, 1 + fixes});
  EXPECT_TRUE(e.journal.empty());
  e.liste->ListeChoixOnDropInfos(nullptr, nullptr, dtiExchangePos, TListCoord{0, 4 + fixes},
                                 TListCoord{0, 3 + fixes});
  // On a drop the bracket closes right after the move, before the refill and the notice. The arrow
  // buttons make the same move with no bracket at all.
  EXPECT_EQ(e.journal, (JournalEdition{"Deplacer 4 3", "SurEditionEnCours 0", "Remplir", "SurModificationListe 3 min"}));
  EXPECT_EQ(e.liste->GetLignesCocheesParUtilisateur(), LignesEdition{3});
}

TEST(ListeSelecEdition, LesRequetesDeLaGrilleSuiventLaLectureSeuleEtLeContenu) {
  struct Cas {
    TypeOptionsListeSelec options;
    bool peutSupprimer;
    bool creation, modification, suppression;
  };
  // Refusing deletion in the content leaves creation and modification allowed, whereas the
  // read-only option turns off all three, even though the content would allow the deletion.
  const std::vector<Cas> cas{
      {TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecAvecLigneNouveau}, true, true, true, true},
      {TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecAvecLigneNouveau}, false, true, true, false},
      {TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecAvecLigneNouveau, cSelecLectureSeule}, true, false, false,
       false},
  };
  for (const Cas& c : cas) {
    ListeEditionEssai e;
    e.Lier(c.options, {1}, {1});
    e.contenu.peutSupprimer = c.peutSupprimer;
    // The creation row is the last fixed row, so fixes - 1 is content row -1 and fixes + 1 is
    // content row 1.
    const int32_t fixes = e.Grille().FixedRows();
    const int32_t grille1 = e.liste->ColonneContenuVersColonneListe(1);
    EXPECT_EQ(e.liste->ListeChoixSurRequeteCreation(nullptr, TListCoord{grille1, fixes - 1}), c.creation);
    EXPECT_EQ(e.liste->ListeChoixSurRequeteModification(nullptr, TListCoord{grille1, fixes + 1}), c.modification);
    EXPECT_FALSE(e.liste->ListeChoixSurRequeteModification(
        nullptr, TListCoord{e.liste->ColonneContenuVersColonneListe(2), fixes + 1}))
        << "a column that is not editable";
    // The query asks the content's PeutSupprimer and keeps the reason for a refusal, so it must
    // run before the message and the drag title are read below.
    EXPECT_EQ(e.liste->ListeChoixSurRequeteSuppression(nullptr, TListCoord{grille1, fixes + 1}), c.suppression);
    if (!c.peutSupprimer) {
      EXPECT_EQ(e.liste->MessageSuppression(), u"Ces villes ont des clients") << "kept for the drag's title";
      EXPECT_EQ(e.liste->ListeChoixDragTitle(nullptr, grille1, fixes + 1), u"Ces villes ont des clients");
    }
  }
}
