// The cell editor of the selection contents over a real article table of
// towns, bound to a shown list: a cell edit stores at once, a whole-row edit
// shows its working copy on its row only until it is stored or abandoned, the
// creation row shows what is typed so far and becomes an article at the last
// column, a custom input adds all its records at once, and a store that
// raises leaves the editor idle.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "database/indexes/Xi.h"
#include "grid/core/NorvaneListe.h"
#include "listparts/editors/Saisies.h"
#include "platform/forms/Forms.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/contents/EditeurSelecXi.h"
#include "selection/list/ListeSelec.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_forms::Pomper;

namespace {

// Columns map to these fields by position: column 0 is Nom, and the helpers below take every other
// column as CodePostal. The brace initialisers in this file rely on Nom coming first.
struct TypeVilleEditeurEssai {
  NV_FIELDS(TypeVilleEditeurEssai, (Nom, String), (CodePostal, String))
};

// A content of towns, one row per article in the order of their entry, that hands its edits to the editor.
class TContenuVillesEditeurEssai : public TContenuSelec, public IEditableSelecXi<TypeVilleEditeurEssai> {
 public:
  // The editor gets this content and the custom input, which stays null unless a test passes one;
  // the creation row is then typed column by column. The body stores four towns and keeps the
  // number Ajouter returns for each, so row 1 is Arras and row 3 is Lens.
  explicit TContenuVillesEditeurEssai(TMethodeSaisieCustom<TypeVilleEditeurEssai> ASaisie = nullptr)
      : TContenuSelec(false), editeur(this, std::move(ASaisie)), table(NewObject<TXi<TypeVilleEditeurEssai>>()) {
    for (const char16_t* nom : {u"Lille", u"Arras", u"Douai", u"Lens"})
      numeros.push_back(table->Ajouter(TypeVilleEditeurEssai{nom, u"59000"}));
  }
  // The content owns the table it created, so the pointer handed out by GetTableXi is good only
  // while the content lives.
  ~TContenuVillesEditeurEssai() override { table->Free(); }

  TEditeurSelecXi<TypeVilleEditeurEssai> editeur;
  TXi<TypeVilleEditeurEssai>* table;
  // Article number of each row, indexed by rank. Its size is the row count given to the list, so
  // whatever adds an article must also append here or the row stays unseen.
  std::vector<uint32_t> numeros;
  // The edits the user makes, in order: the column's new value, or refused (nullopt: empty function).
  std::deque<std::function<bool(int32_t, TypeVilleEditeurEssai&)>> editions;
  // Run inside each edit, before it changes the record.
  std::function<void(int32_t AColonne, int32_t ALigne)> pendantEdition;
  // Makes AjouterContenu and ModifierContenu raise before they touch the table.
  // EnregistrerEditionCellule does not look at it, so a single-cell store still goes through.
  bool leverAuStockage = false;
  // What OnEdit returned, one entry per call of Editer, zero included.
  std::vector<uint32_t> reponsesEditer;

  // ---- The content
  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  // The count is read from numeros at each fill, so a refill after an addition sees the new row:
  // four towns and one added give 5.
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANombre, bool) override {
    ANombre = static_cast<int32_t>(numeros.size());
    return false;
  }
  // The editor is asked first, because it alone knows the working copy and the creation row. Only
  // when it declines is the table read; a rank without an article gives an empty text.
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ALigne) override {
    String texte;
    if (editeur.GetTexteStd(AListe, AColonne, ALigne, texte)) return texte;
    uint32_t numero = 0;
    TypeVilleEditeurEssai ville;
    if (!LigneEnNumero(ALigne, numero) || !table->Lire(numero, ville)) return String();
    return GetTexteChamp(numero, ville, AColonne);
  }
  // The local record is only the buffer the editor works in. It is dropped on return, so anything
  // worth keeping has been stored by the editor before OnEdit comes back.
  bool Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ALigne) override {
    TypeVilleEditeurEssai ville;
    const uint32_t numero = editeur.OnEdit(AListe, AMode, AColonne, ALigne, ville);
    reponsesEditer.push_back(numero);
    // The new row's number is no article: the cell is accepted, nothing more.
    return numero != 0;
  }
  // The list asks for a yes or no where the editor gives an article number; zero, meaning no
  // article, becomes false.
  bool Creer(TListeSelec* AListe, TypeEtatValidation AEtat, int32_t& ALigne) override {
    return editeur.OnMultiEdit(AListe, AEtat, ALigne) != 0;
  }
  void SurEtatValidationCreation(TListeSelec* AListe, TypeEtatValidation AEtat) override {
    editeur.OnNouveau(AListe, AEtat);
  }
  void DessinerCellule(TListeSelec* AListe, int32_t AColonne, int32_t ALigne, const TypeOptionsAffichageCellule& AOptions,
                       forms::TCanvas* ACanvas, const forms::TRect& ARect) override {
    editeur.DessinerCellule(AListe, AColonne, ALigne, AOptions, ACanvas, ARect);
  }
  // The list asks whether the cell is locked and the editor says whether it is editable, hence the
  // negation.
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ALigne) override {
    return !editeur.EstEditable(AListe, AColonne, ALigne);
  }

  // ---- What the editor asks
  TCustomXi* GetTableXi() override { return table; }
  // Valid ranks run from 0 to numeros.size() - 1. The creation row, -1, and ranks past the end
  // answer false and leave ANumero as it was.
  bool LigneEnNumero(int32_t ARang, uint32_t& ANumero) override {
    if (ARang < 0 || ARang >= static_cast<int32_t>(numeros.size())) return false;
    ANumero = numeros[static_cast<size_t>(ARang)];
    return true;
  }
  // The default code differs from the 59000 of the four starting towns, so a 59100 seen on the
  // creation row can be told from a value read in the table.
  void InitialiserNouveauContenu(TypeVilleEditeurEssai& AVille) override { AVille.CodePostal = u"59100"; }
  // Raising comes first, so a failed store leaves both the table and numeros as they were. On
  // success the new number goes to the end: with four towns, the added one is row 4.
  void AjouterContenu(const TypeVilleEditeurEssai& AVille, uint32_t& ANumero) override {
    if (leverAuStockage) throw Exception(u"La base est en lecture seule");
    ANumero = table->Ajouter(AVille);
    numeros.push_back(ANumero);
  }
  // The article keeps its number, so numeros needs no change and the row stays at its rank.
  void ModifierContenu(const TypeVilleEditeurEssai& AVille, uint32_t ANumero) override {
    if (leverAuStockage) throw Exception(u"La base est en lecture seule");
    table->Modifier(ANumero, AVille);
  }
  // The column is ignored: the whole record is written back, so the record passed in must hold the
  // right values for the other column too.
  void EnregistrerEditionCellule(uint32_t ANumero, const TypeVilleEditeurEssai& AVille, int32_t) override {
    table->Modifier(ANumero, AVille);
  }
  String GetTexteChamp(uint32_t, const TypeVilleEditeurEssai& AVille, int32_t AColonne) override {
    return AColonne == 0 ? AVille.Nom : AVille.CodePostal;
  }
  // Logs one line per cell, as row, column, article number and name; a line for Douai starts with
  // "2 ". Each character of the name is narrowed to char, which suits the plain ASCII names used
  // here.
  void DessinerCelluleContenu(TListeSelec*, uint32_t ANumero, const TypeVilleEditeurEssai& AVille, int32_t AColonne,
                              int32_t ALigne, const TypeOptionsAffichageCellule&, forms::TCanvas*,
                              const forms::TRect&) override {
    dessins.push_back(std::to_string(ALigne) + " " + std::to_string(AColonne) + " " + std::to_string(ANumero) + " " +
                      std::string(AVille.Nom.begin(), AVille.Nom.end()));
  }
  // Each call uses up one queued edit, so a test queues them in the order the columns are visited.
  // With nothing left in the queue the edit counts as refused.
  bool EditerContenu(TListeSelec*, TypeModeEditionSelec, int32_t AColonne, int32_t& ALigne,
                     TypeVilleEditeurEssai& AVille) override {
    // Runs before the queued edit, so the hook sees the record as the earlier columns left it,
    // without this column's new value.
    if (pendantEdition) pendantEdition(AColonne, ALigne);
    if (editions.empty()) return false;
    // Moved out and popped before it is called, so the edit no longer depends on the queue while
    // it runs, even if it pumps events.
    auto edition = std::move(editions.front());
    editions.pop_front();
    return edition(AColonne, AVille);
  }
  std::vector<std::string> dessins;
};

// Builds an edit that writes the text into the column's field and accepts. Only the pointer is
// captured, so the text must outlive the edit; the string literals passed here do.
std::function<bool(int32_t, TypeVilleEditeurEssai&)> SaisieVilleEssai(const char16_t* ATexte) {
  return [ATexte](int32_t AColonne, TypeVilleEditeurEssai& AVille) {
    (AColonne == 0 ? AVille.Nom : AVille.CodePostal) = ATexte;
    return true;
  };
}

// An edit that gives up and leaves the record untouched.
std::function<bool(int32_t, TypeVilleEditeurEssai&)> RefusVilleEssai() {
  return [](int32_t, TypeVilleEditeurEssai&) { return false; };
}

// The towns on a shown list. Ville reads what is stored and TexteVille what the grid shows, so a
// test can tell a working copy from a saved article.
struct ListeVillesEditeurEssai : essai_selection::FicheListeSelecEssai {
  TContenuVillesEditeurEssai contenu;

  // The base is constructed before contenu exists, so the content can only be bound here, by
  // Initialiser. The form is shown last, once the list has its rows and editable columns.
  explicit ListeVillesEditeurEssai(TypeOptionsListeSelec AOptions,
                            TMethodeSaisieCustom<TypeVilleEditeurEssai> ASaisie = nullptr)
      : FicheListeSelecEssai(nullptr, 420, 380), contenu(std::move(ASaisie)) {
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes({0, 1}, {-150, -100});
    liste->DefinirColonnesEditables({0, 1}, {0, 1});
    EXPECT_TRUE(liste->Initialiser(&contenu, AOptions));
    liste->DefinirColonnesEditables({0, 1}, {0, 1});
    Montrer();
  }
  // Detruire runs in the body, while contenu is still alive; the member is destroyed only
  // afterwards.
  ~ListeVillesEditeurEssai() { Detruire(); }
  // The text the grid shows for a content cell.
  std::u16string TexteVille(int32_t AColonne, int32_t ALigne) {
    return Texte(liste->ColonneContenuVersColonneListe(AColonne), liste->LigneContenuVersLigneListe(ALigne));
  }
  // The rank is not checked, so tests that expect added rows first assert the size of numeros.
  TypeVilleEditeurEssai Ville(int32_t ALigne) {
    TypeVilleEditeurEssai ville;
    contenu.table->Lire(contenu.numeros[static_cast<size_t>(ALigne)], ville);
    return ville;
  }
};

}  // namespace

// Row 1 is edited through the list, then a refusal is tried on the same cell, so the second check
// of the name must still find the first edit's value.
TEST(EditeurSelecXi, LeditionDUneCelluleEnregistreLeResultatSurSonArticle) {
  ListeVillesEditeurEssai e(TypeOptionsListeSelec{cSelecEditableDoubleClic});
  e.contenu.editions = {SaisieVilleEssai(u"Arras-Nord")};
  int32_t ligne = 1;
  EXPECT_TRUE(e.liste->EditerCellule(ligne, 0, forms::TRect{}, true));
  EXPECT_EQ(e.contenu.reponsesEditer, std::vector<uint32_t>{e.contenu.numeros[1]});
  EXPECT_EQ(e.Ville(1).Nom, u"Arras-Nord");
  EXPECT_EQ(e.TexteVille(0, 1), u"Arras-Nord");
  EXPECT_EQ(e.contenu.editeur.NumeroArticleEnEdition(), 0u) << "a cell edit leaves no state behind";
  // Refused: nothing stored.
  e.contenu.editions = {RefusVilleEssai()};
  EXPECT_FALSE(e.liste->EditerCellule(ligne, 0, forms::TRect{}, true));
  EXPECT_EQ(e.Ville(1).Nom, u"Arras-Nord");
  // A row without an article is neither editable nor edited.
  EXPECT_FALSE(e.contenu.editeur.EstEditable(e.liste, 0, 9));
  TypeVilleEditeurEssai ville;
  // Only ranks 0 to 3 have an article, so LigneEnNumero refuses 9 and the editor answers zero.
  int32_t horsListe = 9;
  EXPECT_EQ(e.contenu.editeur.OnEdit(e.liste, cEditSelecCellule, 0, horsListe, ville), 0u);
}

// Played twice: once with both columns accepted, once with the second refused, which must also
// drop the name already accepted in the first.
TEST(EditeurSelecXi, PendantLeditionDUneLigneSeuleCetteLigneMontreLaCopie) {
  for (bool abandon : {false, true}) {
    ListeVillesEditeurEssai e(TypeOptionsListeSelec{cSelecEditableCrayon});
    std::u16string vuLigne, vuAutre;
    std::vector<std::string> dessinsPendant;
    e.contenu.pendantEdition = [&](int32_t AColonne, int32_t) {
      // At column 0 nothing has been typed yet. At column 1 the new name is in the working copy
      // but not in the table, which is the moment worth looking at.
      if (AColonne != 1) return;
      vuLigne = e.TexteVille(0, 2);
      vuAutre = e.TexteVille(0, 1);
      // Emptied just before the forced repaint, so the log copied below holds only the drawing
      // done in the middle of the edit.
      e.contenu.dessins.clear();
      e.Grille().Repaint();
      dessinsPendant = e.contenu.dessins;
    };
    e.contenu.editions = {SaisieVilleEssai(u"Douai-Centre"),
                          abandon ? RefusVilleEssai() : SaisieVilleEssai(u"59500")};
    // The pencil's protocol over row 2.
    int32_t ligne = 2;
    // The answer follows the outcome: true when the row was stored, false when the second column
    // was refused.
    EXPECT_EQ(e.liste->CreerLigne(ligne), !abandon) << abandon;
    EXPECT_EQ(vuLigne, u"Douai-Centre") << "the edited row shows the working copy";
    EXPECT_EQ(vuAutre, u"Arras") << "the other rows show the table";
    EXPECT_FALSE(dessinsPendant.empty()) << "the edited row is drawn from the copy";
    // The log lines start with the row number and a space, so "2 " means that no other row was
    // drawn through the content's record drawing.
    for (const std::string& d : dessinsPendant) EXPECT_EQ(d.substr(0, 2), "2 ") << d;
    EXPECT_EQ(e.contenu.editeur.NumeroArticleEnEdition(), 0u);
    if (abandon) {
      EXPECT_EQ(e.Ville(2).Nom, u"Douai");
      EXPECT_EQ(e.TexteVille(0, 2), u"Douai") << "after an abandon the row shows the table again";
    } else {
      EXPECT_EQ(e.Ville(2).Nom, u"Douai-Centre");
      EXPECT_EQ(e.Ville(2).CodePostal, u"59500");
      EXPECT_EQ(e.TexteVille(1, 2), u"59500");
    }
  }
}

// The creation row is content row -1. It is checked before, during and after an entry that takes
// two calls, one per column.
TEST(EditeurSelecXi, LaLigneDeCreationMontreLaSaisieEtDevientUnArticleALaDerniereColonne) {
  ListeVillesEditeurEssai e(TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecAvecLigneNouveau});
  // Starts non-empty, so finding it empty afterwards proves that GetTexteStd wrote to it.
  String texte = u"x";
  EXPECT_TRUE(e.contenu.editeur.GetTexteStd(e.liste, 0, -1, texte));
  EXPECT_TRUE(texte.empty()) << "outside an entry the creation row is empty";
  e.contenu.dessins.clear();
  // True with nothing logged means the editor settles this cell itself; the null canvas never
  // reaches DessinerCelluleContenu.
  EXPECT_TRUE(e.contenu.editeur.DessinerCellule(e.liste, 0, -1, TypeOptionsAffichageCellule{}, nullptr, forms::TRect{}));
  EXPECT_TRUE(e.contenu.dessins.empty()) << "and never drawn by the content";

  std::u16string codeVu;
  e.contenu.pendantEdition = [&](int32_t AColonne, int32_t) {
    // Read while the second column is being edited, when the name typed in the first exists only
    // in the editor's record.
    if (AColonne == 1) codeVu = e.contenu.GetTexteCellule(e.liste, 0, -1);
  };
  e.contenu.editions = {SaisieVilleEssai(u"Roubaix"), SaisieVilleEssai(u"59100")};
  // Accepting the first column stores nothing: the entry stays open under the new row's number
  // until the second call.
  EXPECT_TRUE(e.liste->EditerLigneCreation(0, forms::TRect{}, true));
  EXPECT_EQ(e.contenu.editeur.NumeroArticleEnEdition(), cNumeroArticleNouveauSelec);
  EXPECT_EQ(e.contenu.reponsesEditer, std::vector<uint32_t>{cNumeroArticleNouveauSelec});
  EXPECT_EQ(e.contenu.numeros.size(), 4u) << "the new row's number is taken for no article";
  // Only the name has been typed so far, so this code comes from InitialiserNouveauContenu.
  EXPECT_EQ(e.contenu.GetTexteCellule(e.liste, 1, -1), u"59100") << "the new row's defaults";
  EXPECT_TRUE(e.liste->EditerLigneCreation(1, forms::TRect{}, true));
  EXPECT_EQ(codeVu, u"Roubaix") << "the creation row shows what was typed so far";
  // An assertion rather than an expectation, because Ville(4) below would read past the end of
  // numeros if the article had not been added.
  ASSERT_EQ(e.contenu.numeros.size(), 5u);
  EXPECT_EQ(e.Ville(4).Nom, u"Roubaix");
  EXPECT_EQ(e.liste->NbLignes(), 5);
  EXPECT_EQ(e.TexteVille(0, 4), u"Roubaix");
  EXPECT_EQ(e.contenu.editeur.NumeroArticleEnEdition(), 0u);
  EXPECT_TRUE(e.contenu.editeur.GetTexteStd(e.liste, 0, -1, texte));
  EXPECT_TRUE(texte.empty());
}

TEST(EditeurSelecXi, UneSaisiePersonnaliseeAjouteTousSesEnregistrementsDUnCoup) {
  // Declared before the fixture because the input writes to it by reference; it is therefore
  // destroyed after the list.
  forms::TRect rectRecu;
  ListeVillesEditeurEssai e(TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecAvecLigneNouveau},
                     [&](TListeSelec*, const forms::TRect& ARect) {
                       rectRecu = ARect;
                       return std::vector<TypeVilleEditeurEssai>{{u"Calais", u"62100"}, {u"Boulogne", u"62200"}};
                     });
  // False although two towns are stored: the custom input replaces the typing, so no cell entry
  // goes on. The four towns and its two records make six.
  EXPECT_FALSE(e.liste->EditerLigneCreation(0, forms::TRect{}, true));
  // The call above passes a default rectangle, so the one received was worked out on the way to
  // the input.
  EXPECT_FALSE(rectRecu.IsEmpty()) << "the input gets the cell's rectangle";
  ASSERT_EQ(e.contenu.numeros.size(), 6u);
  EXPECT_EQ(e.Ville(4).Nom, u"Calais");
  EXPECT_EQ(e.Ville(5).Nom, u"Boulogne");
  EXPECT_EQ(e.liste->NbLignes(), 6) << "the list refilled";
  EXPECT_EQ(e.contenu.editeur.NumeroArticleEnEdition(), 0u) << "no new row left in progress";
}

// These calls go straight to the editor, without the list's own protocol, so start and validation
// are given by hand.
TEST(EditeurSelecXi, LesTextesSansLigneDeCreationEtLesStockagesQuiLevent) {
  ListeVillesEditeurEssai e(TypeOptionsListeSelec{cSelecEditableCrayon});
  EXPECT_FALSE(e.contenu.editeur.EstEditable(e.liste, 0, -1)) << "no creation row in this list";
  EXPECT_TRUE(e.contenu.editeur.EstEditable(e.liste, 1, 3));
  // A store that raises goes on to the caller and leaves the editor idle.
  e.contenu.editeur.OnNouveau(e.liste, cValidationDebut);
  EXPECT_EQ(e.contenu.editeur.NumeroArticleEnEdition(), cNumeroArticleNouveauSelec);
  // Set once the entry has begun, so that only the validation raises and there is a state in
  // progress to clear.
  e.contenu.leverAuStockage = true;
  EXPECT_THROW(e.contenu.editeur.OnNouveau(e.liste, cValidationOk), Exception);
  EXPECT_EQ(e.contenu.editeur.NumeroArticleEnEdition(), 0u);
  // The editor must accept a fresh start right after the failed creation; the number returned is
  // that of the row's article.
  EXPECT_EQ(e.contenu.editeur.OnMultiEdit(e.liste, cValidationDebut, 1), e.contenu.numeros[1]);
  EXPECT_THROW(e.contenu.editeur.OnMultiEdit(e.liste, cValidationOk, 1), Exception);
  EXPECT_EQ(e.contenu.editeur.NumeroArticleEnEdition(), 0u);
  // A row without an article starts nothing.
  EXPECT_EQ(e.contenu.editeur.OnMultiEdit(e.liste, cValidationDebut, 7), 0u);
  EXPECT_EQ(e.contenu.editeur.NumeroArticleEnEdition(), 0u);
}

// Drives the real in-place editor from the keyboard, where the other tests change the record
// directly.
TEST(EditeurSelecXi, F2EditeLaLigneAvecLEditeurEnPlaceColonneApresColonne) {
  ListeVillesEditeurEssai e(TypeOptionsListeSelec{cSelecEditableCrayon});
  e.contenu.pendantEdition = nullptr;
  std::u16string vuPendant;
  // The content's edit runs the text editor over the cell of the working copy.
  e.contenu.editions.clear();
  // The same edit is queued twice, once for each column, since EditerContenu uses one up per call.
  for (int i = 0; i < 2; ++i)
    e.contenu.editions.push_back([&](int32_t AColonne, TypeVilleEditeurEssai& AVille) {
      if (AColonne == 1) vuPendant = e.TexteVille(0, 1);
      String& champ = AColonne == 0 ? AVille.Nom : AVille.CodePostal;
      // The text editor works on its own copy, and the field is written only after a validated
      // input, so giving up leaves the record as it was.
      String texte = champ;
      TypeToucheDeValidation touche = tvAucune;
      if (!SaisirTexteSurCellule(e.liste->Grille(), e.liste->ColonneContenuVersColonneListe(AColonne),
                                 e.liste->LigneContenuVersLigneListe(1), 40, true, true, nullptr, touche, texte))
        return false;
      champ = texte;
      return true;
    });
  const forms::TRect r = e.Grille().CellRect(0, e.liste->LigneContenuVersLigneListe(1), false);
  essai_forms::Cliquer(&e.Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Pomper();
  // The queued edits place the text editor on row 1 whatever row is being edited, so the test
  // stops here if the click selected another.
  ASSERT_EQ(e.liste->GetLignesSelectionnees(), std::vector<int32_t>{1});
  // The typing is queued before F2 is pressed, because the edit started by that key waits for it.
  // There is one step per column: select all so that the old text is replaced, type, then validate
  // with Return.
  essai_editeurs::ActeurEditeur acteur;
  acteur.Puis([] {
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"Arras-Sud");
    essai_forms::Touche(Qt::Key_Return);
  });
  acteur.Puis([] {
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"62000");
    essai_forms::Touche(Qt::Key_Return);
  });
  essai_forms::Touche(Qt::Key_F2);
  Pomper();
  // Both steps must have run; otherwise one of the columns never opened its editor.
  EXPECT_TRUE(acteur.Fini());
  EXPECT_EQ(vuPendant, u"Arras-Sud") << "the row shows the first column's value while the second is typed";
  EXPECT_EQ(e.Ville(1).Nom, u"Arras-Sud");
  EXPECT_EQ(e.Ville(1).CodePostal, u"62000");
  EXPECT_EQ(e.TexteVille(1, 1), u"62000");
}
