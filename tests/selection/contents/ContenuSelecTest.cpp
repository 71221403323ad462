// The content contract: what a content that overrides nothing answers, each
// operation with the arguments a list gives it, over a list that binds it
// (the list's side played by a recording list) and over a list that does not;
// the default general-box rows; the minimal content.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "grid/core/InterfaceurListe.h"
#include "platform/core/Format.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/contents/ServicesListeSelec.h"

namespace {

// The content that overrides only what it must.
class TContenuSelecNu : public TContenuSelec {
  NV_CLASSE(TContenuSelecNu, TContenuSelec);

 public:
  // The tests hold their contents as local variables and pass false here, while
  // TMessagesContenuEssai, which a RefPtr holds, passes true.
  TContenuSelecNu() : TContenuSelec(false) {}
  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  // The 3 set here differs both from the six rows of TServicesListeEssai and from the 0 expected
  // of an unbound list, so a GetNbLignes that took its count from the fill instead of from the
  // list would show.
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANbLignes, bool) override {
    ANbLignes = 3;
    return false;
  }
};

// The same, whose rows 1 and 3 have their checks locked and row 4 no box.
class TContenuSelecVerrous : public TContenuSelecNu {
  NV_CLASSE(TContenuSelecVerrous, TContenuSelecNu);

 public:
  // The default EstCocheModifiable combines this answer with AvecCoche: rows 1 and 3 are out
  // because they are locked, row 4 because it has no box, which leaves 0, 2 and 5 of the six rows
  // modifiable.
  bool EstCocheVerrouillee(int32_t ARang) override { return ARang == 1 || ARang == 3; }
  bool AvecCoche(int32_t ARang) override { return ARang != 4; }
  // Rows that AutoriserSelection turns down. This list and the next start empty, so a test that
  // sets neither has every row accepted.
  std::vector<int32_t> refusees;
  std::vector<int32_t> nonSelectionnables;
  // The expectation on AColonne is part of the test: whoever asks about checking a row must ask
  // for the check column, -1, and not for a data cell.
  bool EstSelectionnable(TListeSelec*, int32_t ARang, int32_t AColonne) override {
    EXPECT_EQ(AColonne, -1);
    return std::find(nonSelectionnables.begin(), nonSelectionnables.end(), ARang) == nonSelectionnables.end();
  }
  // AAccepter is only ever lowered to false and never raised, so the caller has to set it to true
  // before the call.
  void AutoriserSelection(TListeSelec*, int32_t ARang, int32_t AColonne, bool& AAccepter) override {
    EXPECT_EQ(AColonne, -1);
    if (std::find(refusees.begin(), refusees.end(), ARang) != refusees.end()) AAccepter = false;
  }
};

// The list's side of the defaults: a list of six rows whose check states at
// set-up, editable checks and search are set by each case, and which notes
// what the defaults make it do.
class TServicesListeEssai : public IServicesListeSelec {
 public:
  TypeOptionsListeSelec options;
  int32_t nbLignes = 6;
  int32_t hauteurLigne = 21;
  // Differs from the cEtatDecoche that a content answers for an unbound list, so a test can tell
  // which of the two it got.
  TypeEtatCoche etatGeneral = cEtatMixte;
  // One state for each row. The loops below index it up to nbLignes without a bounds check, so a
  // test that raises nbLignes above six must lengthen this vector too.
  std::vector<TypeEtatCoche> etatsInitiaux = std::vector<TypeEtatCoche>(6, cEtatDecoche);
  // Kept as a function so that a test can send the question back to the content under test, as
  // CocheGeneraleParDefaut does.
  std::function<bool(int32_t)> cocheModifiable = [](int32_t) { return true; };
  bool recherche = false;
  // LigneVisibleRecherche reads this set whatever the value of recherche. With the set left empty
  // and recherche false, a default that forgot to ask RechercheVisible first would lose all its
  // rows.
  std::set<int32_t> visiblesRecherche;
  // Calls in the order they came, duplicates included, so a test can check the order of the rows
  // as well as their states.
  std::vector<std::pair<int32_t, TypeEtatCoche>> appliques;
  int32_t vidages = 0;

  TypeOptionsListeSelec GetOptionsListe() override { return options; }
  int32_t GetNbLignesListe() override { return nbLignes; }
  int32_t GetHauteurLigneDefaut() override { return hauteurLigne; }
  TypeEtatCoche CalculerEtatCocheGenerale() override { return etatGeneral; }
  // Gives the ranks in ascending order. With the states {D, C, D, P, D, D} of the test on the
  // general box, a set holding the checked and pseudo-checked states gives [1,3].
  std::vector<int32_t> GetLignesDEtatCocheInitial(TypeEtatsCoche AEtats) override {
    std::vector<int32_t> r;
    for (int32_t i = 0; i < nbLignes; ++i)
      if (AEtats.Contains(etatsInitiaux[i])) r.push_back(i);
    return r;
  }
  std::vector<int32_t> GetLignesCochesEditables() override {
    std::vector<int32_t> r;
    for (int32_t i = 0; i < nbLignes; ++i)
      if (cocheModifiable(i)) r.push_back(i);
    return r;
  }
  // Anything other than cEtatDecoche counts as checked here, the pseudo-checked state included:
  // with {D, C, D, P, D, D} and rows 1 and 3 locked, the answer is [1,3].
  std::vector<int32_t> GetLignesCocheesNonEditables() override {
    std::vector<int32_t> r;
    for (int32_t i = 0; i < nbLignes; ++i)
      if (etatsInitiaux[i] != cEtatDecoche && !cocheModifiable(i)) r.push_back(i);
    return r;
  }
  bool RechercheVisible() override { return recherche; }
  bool LigneVisibleRecherche(int32_t ARang) override { return visiblesRecherche.count(ARang) > 0; }
  // The call is only noted: etatsInitiaux stays as the test set it, so applying a state does not
  // alter what the other questions answer.
  void AppliquerEtatCoche(int32_t ARang, TypeEtatCoche AEtat) override { appliques.emplace_back(ARang, AEtat); }
  void ViderCellulesSelectionnees() override { ++vidages; }
};

// A list pointer that only serves as the key of a binding.
TListeSelec* ListeEssai(int n) { return reinterpret_cast<TListeSelec*>(static_cast<uintptr_t>(0x1000 * n)); }

// The messages the content shows, noted instead of shown.
class TMessagesContenuEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
  NV_CLASSE(TMessagesContenuEssai, TObjetInterfacable);

 public:
  TMessagesContenuEssai() : TAvecInterfaces(true) {}
  // Answers yes at once and waits for nobody, so a default that shows a message can run inside a
  // test. Only the text, the title and the kind are kept.
  int32_t MessageSimple(bool, const String& m, const String& t, uint8_t g, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    messages.push_back({m, t, g});
    return kReponseOui;
  }
  // Notes into the same vector as MessageSimple, so a test finds the message whichever of the two
  // calls the content goes through.
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t g, uint16_t, bool, uint8_t,
                           uint8_t) override {
    messages.push_back({m, t, g});
    return kReponseOui;
  }
  int32_t GetNumero() override { return 13; }
  struct Message {
    String texte, titre;
    uint8_t genre;
  };
  std::vector<Message> messages;
};

}  // namespace

namespace {

// An answer written out, so that one table holds answers of every type.
std::string Ecrire(bool b) { return b ? "vrai" : "faux"; }
// An unsigned value would convert equally well to bool and to int32_t and make the call ambiguous,
// which is why the cases cast to int32_t before they write a number.
std::string Ecrire(int32_t n) { return std::to_string(n); }
// The quotes keep an empty text visible in the table: it reads as a pair of quotes and not as
// nothing at all.
std::string Ecrire(const String& t) { return "\"" + ToUtf8(t) + "\""; }
// Two lists written one after the other stay apart thanks to the brackets: {1} and {2} give
// [1][2], and an empty list gives [].
std::string Ecrire(const std::vector<int32_t>& v) {
  std::string r = "[";
  for (size_t i = 0; i < v.size(); ++i) r += (i ? "," : "") + std::to_string(v[i]);
  return r + "]";
}
// The expected side of the table calls this function too, so no case depends on the number behind
// a state.
std::string Ecrire(TypeEtatCoche e) { return "etat " + std::to_string(static_cast<int>(e)); }
// C++ prefers the conversion of an object pointer to const void* over the one to bool, so a raw
// pointer such as i.get() lands here. Only its presence is written, since an address changes from
// run to run.
std::string Ecrire(const void* p) { return p ? "objet" : "aucun"; }

// One row of the table: the question, put as a function that builds its own arguments, and the
// answer in the form Ecrire gives it. All the rows are asked of the same content, so a question
// must not leave anything behind that would change a later answer.
struct CasDefaut {
  const char* operation;
  std::function<std::string(TContenuSelec& c, TListeSelec* l)> reponse;
  std::string attendu;
};

}  // namespace

// Arguments that an operation may write to start from a telltale value, so each answer also says
// whether the default wrote to them. An index of 9 that comes back as 0 was written; a row of 4
// that comes back as 4 was left alone.
TEST(ContenuSelec, ReponsesParDefaut) {
  // A content that overrides nothing (but what it must), asked by a list that
  // did not bind it: rows without texts, unchecked, selectable, modifiable,
  // with no editable cell; what the list answers itself reads as an empty list.
  const std::vector<CasDefaut> cas = {
      {"GetInterfaceurListe",
       [](TContenuSelec& c, TListeSelec*) {
         // The reference starts empty and has to stay so: a content has no list interface to offer
         // unless it overrides this operation.
         RefPtr<IInterfaceurListe> i;
         c.GetInterfaceurListe(i);
         return Ecrire(i.get());
       },
       "aucun"},
      {"EstLigneCumul", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.EstLigneCumul(l, 1)); }, "faux"},
      {"GetModeSelectionCellule",
       [](TContenuSelec& c, TListeSelec* l) {
         TypeCellSelectKind g = ctkNoSelection;
         c.GetModeSelectionCellule(l, 1, 1, g);
         return Ecrire(static_cast<int32_t>(g));
       },
       "0"},
      {"GetNbLignes", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetNbLignes(l)); }, "0"},
      {"AutoriserSelection",
       [](TContenuSelec& c, TListeSelec* l) {
         // Starts at true, as a caller must do, since an override such as the one in
         // TContenuSelecVerrous can only withdraw the acceptance.
         bool a = true;
         c.AutoriserSelection(l, 2, 0, a);
         return Ecrire(a);
       },
       "vrai"},
      {"EstSelectionnable (cellule)",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.EstSelectionnable(l, 2, 3)); }, "vrai"},
      {"EstSelectionnable (case)",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.EstSelectionnable(l, 2, -1)); }, "vrai"},
      {"EstSelectionnable (case générale)",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.EstSelectionnable(l, -1, -1)); }, "vrai"},
      {"NumeroEnLigne",
       [](TContenuSelec& c, TListeSelec*) {
         // Starts at 9 so that the expected 0 proves the default resets the row even though it
         // answers false.
         int32_t r = 9;
         bool ok = c.NumeroEnLigne(42, r);
         return Ecrire(ok) + " " + Ecrire(r);
       },
       "faux 0"},
      {"LigneEnNumero",
       [](TContenuSelec& c, TListeSelec*) {
         // Same check in the other direction: 9 must come back as 0 along with the false answer.
         // The cast below is needed because Ecrire has no unsigned overload.
         uint32_t n = 9;
         bool ok = c.LigneEnNumero(2, n);
         return Ecrire(ok) + " " + Ecrire(static_cast<int32_t>(n));
       },
       "faux 0"},
      {"AjusterCoches",
       [](TContenuSelec& c, TListeSelec* l) {
         // The two lists hold different rows, so a default that emptied, merged or swapped them
         // would not give [1][2].
         std::vector<int32_t> a{1}, b{2};
         bool ok = c.AjusterCoches(l, true, true, a, b);
         return Ecrire(ok) + " " + Ecrire(a) + Ecrire(b);
       },
       "faux [1][2]"},
      {"GetLignesLiees", [](TContenuSelec& c, TListeSelec*) { return Ecrire(c.GetLignesLiees(4)); }, "[4]"},
      {"CompleterCoches",
       [](TContenuSelec& c, TListeSelec* l) {
         std::vector<int32_t> a{1}, b{2};
         bool ok = c.CompleterCoches(l, a, b);
         return Ecrire(ok) + " " + Ecrire(a) + Ecrire(b);
       },
       "faux [1][2]"},
      {"GetEtatCoche", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetEtatCoche(l, 0)); },
       Ecrire(cEtatDecoche)},
      {"GetEtatCocheGenerale", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetEtatCocheGenerale(l)); },
       Ecrire(cEtatDecoche)},
      {"AvecCoche (ligne)", [](TContenuSelec& c, TListeSelec*) { return Ecrire(c.AvecCoche(3)); }, "vrai"},
      {"AvecCoche (case générale)", [](TContenuSelec& c, TListeSelec*) { return Ecrire(c.AvecCoche(-1)); }, "vrai"},
      {"EstCocheStyleCumul", [](TContenuSelec& c, TListeSelec*) { return Ecrire(c.EstCocheStyleCumul(3)); }, "faux"},
      {"EstCocheModifiable", [](TContenuSelec& c, TListeSelec*) { return Ecrire(c.EstCocheModifiable(3)); }, "vrai"},
      {"GetLignesCocheGenerale",
       [](TContenuSelec& c, TListeSelec* l) {
         // Over an unbound list the default answers false and leaves the 2 in place. Over a bound
         // list with a general box it answers true and replaces the content of the vector, as
         // CocheGeneraleParDefaut shows.
         std::vector<int32_t> r{2};
         bool ok = c.GetLignesCocheGenerale(l, cEtatDecoche, r);
         return Ecrire(ok) + " " + Ecrire(r);
       },
       "faux [2]"},
      {"DessinerCoche",
       [](TContenuSelec& c, TListeSelec* l) {
         // The last argument is null, so the default has to give its answer without using it.
         return Ecrire(c.DessinerCoche(l, 0, forms::TRect{0, 0, 10, 10}, cEtatCoche, nullptr));
       },
       "vrai"},
      {"GetHintBoutonCumul",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetHintBoutonCumul(l, 0, bcPlus)); }, "\"\""},
      {"Editer (cellule)",
       [](TContenuSelec& c, TListeSelec* l) {
         // The row must come back as 4: a refused edit does not move the caller to another row.
         // The creation case below checks the same with -1.
         int32_t r = 4;
         bool ok = c.Editer(l, cEditSelecCellule, 0, r);
         return Ecrire(ok) + " " + Ecrire(r);
       },
       "faux 4"},
      {"Editer (création)",
       [](TContenuSelec& c, TListeSelec* l) {
         int32_t r = -1;
         bool ok = c.Editer(l, cEditSelecNouveau, 0, r);
         return Ecrire(ok) + " " + Ecrire(r);
       },
       "faux -1"},
      {"Creer",
       [](TContenuSelec& c, TListeSelec* l) {
         int32_t r = 4;
         bool ok = c.Creer(l, cValidationDebut, r);
         return Ecrire(ok) + " " + Ecrire(r);
       },
       "faux 4"},
      {"PeutCreer", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.PeutCreer(l, nullptr)); }, "vrai"},
      {"TraiterException (édition)",
       [](TContenuSelec& c, TListeSelec*) {
         return Ecrire(c.TraiterException(cActionSelecEditionCellule, Exception(u"x")));
       },
       "faux"},
      {"TraiterException (suppression)",
       [](TContenuSelec& c, TListeSelec*) {
         return Ecrire(c.TraiterException(cActionSelecSuppression, Exception(u"x")));
       },
       "faux"},
      {"Supprimer",
       [](TContenuSelec& c, TListeSelec* l) {
         return Ecrire(c.Supprimer(l, {0, 1}));
       },
       "faux"},
      {"PeutSupprimer",
       [](TContenuSelec& c, TListeSelec* l) {
         // The old text must be gone even though the answer is false, so a caller never shows a
         // message left from an earlier question.
         String m = u"ancien";
         bool ok = c.PeutSupprimer(l, {0}, m);
         return Ecrire(ok) + " " + Ecrire(m);
       },
       "faux \"\""},
      {"PeutCommencerGlisser",
       [](TContenuSelec& c, TListeSelec* l) {
         // The default reads the list's options, and an unbound list counts as having none. With
         // cSelecSupprAvecInfoFantome on a bound list the same question is answered true in
         // ReponsesLuesDeLaListeLiee.
         return Ecrire(c.PeutCommencerGlisser(l, nullptr, TypeCoordListeSelec::Create(0, 0)));
       },
       "faux"},
      {"GetTitreGlisser",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetTitreGlisser(l, TypeCoordListeSelec::Create(0, 0))); },
       "\"\""},
      {"PeutDeplacer (flèches)",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.PeutDeplacer(l, 0, 1, false)); }, "vrai"},
      {"PeutDeplacer (glisser)", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.PeutDeplacer(l, 3, 1, true)); },
       "vrai"},
      {"Deplacer", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.Deplacer(l, 0, 1)); }, "-1"},
      {"GetLignesVoisines",
       [](TContenuSelec& c, TListeSelec* l) {
         // The neighbours are plain arithmetic on the row, with no limit at either end: row 0
         // gives -1 and 1 although this list counts 0 rows. A caller has to check the ranks
         // against its own bounds.
         int32_t p = 99, s = 99;
         c.GetLignesVoisines(l, 0, p, s);
         return Ecrire(p) + " " + Ecrire(s);
       },
       "-1 1"},
      {"ChercherLigne", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.ChercherLigne(l, u"abc", l)); }, "-2"},
      {"GetTexteRecherche", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetTexteRecherche(l, 0, 1)); },
       "\"\""},
      {"AutoriserTri",
       [](TContenuSelec& c, TListeSelec* l) {
         return Ecrire(c.AutoriserTri(l, 0, forms::TPoint{1, 1}));
       },
       "vrai"},
      {"SontCompatibles", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.SontCompatibles(l, 0, 1)); }, "vrai"},
      {"GetTexteCellule", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetTexteCellule(l, 0, 1)); }, "\"\""},
      {"GetOptionsAffichageCellule",
       [](TContenuSelec& c, TListeSelec* l) {
         // Two fields of the options are written after the call, so a default that left another
         // colour or another right offset in them would break the expected text.
         TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(nullptr, 1, false);
         bool ok = c.GetOptionsAffichageCellule(l, 0, 1, o);
         return Ecrire(ok) + " " + Ecrire(o.FontColor) + " " + Ecrire(o.DecalageDroiteTexte);
       },
       "vrai 0 -1"},
      {"GetTexteTotal",
       [](TContenuSelec& c, TListeSelec* l) {
         TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(nullptr, 0, true);
         return Ecrire(c.GetTexteTotal(l, 0, 0, o));
       },
       "\"\""},
      {"GetImageCellule",
       [](TContenuSelec& c, TListeSelec* l) {
         TypeOptionsAffichageImageCellule o = TypeOptionsAffichageImageCellule::Create();
         return Ecrire(c.GetImageCellule(l, 0, 0, o));
       },
       "aucun"},
      {"GetCaractereCellule",
       [](TContenuSelec& c, TListeSelec* l) {
         // Both the character code and the string are written, because a character could be given
         // through either one; 0 with an empty text means no character.
         TypeInfoChar car = c.GetCaractereCellule(l, 0, 0, TypeOptionsAffichageCellule::Create(nullptr, 0, false));
         return Ecrire(static_cast<int32_t>(car.FCodeChar)) + " " + Ecrire(car.FArdelString);
       },
       "0 \"\""},
      {"GetImageTotal",
       [](TContenuSelec& c, TListeSelec* l) {
         TypeOptionsAffichageImageCellule o = TypeOptionsAffichageImageCellule::Create();
         return Ecrire(c.GetImageTotal(l, 0, 0, o));
       },
       "aucun"},
      {"GetDocumentHtml", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetDocumentHtml(l, 0, 0)); }, "aucun"},
      {"GetTitreColonne", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetTitreColonne(l, 0, 0)); }, "\"\""},
      {"GetLibelleCourtColonne",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetLibelleCourtColonne(l, 0, 0)); }, "\"\""},
      {"GetImageTitre",
       [](TContenuSelec& c, TListeSelec* l) {
         TypeOptionsAffichageImageTitre o;
         return Ecrire(c.GetImageTitre(l, 0, 0, o));
       },
       "aucun"},
      {"GetCaractereTitre",
       [](TContenuSelec& c, TListeSelec* l) {
         return Ecrire(static_cast<int32_t>(c.GetCaractereTitre(l, 0, 0).FCodeChar));
       },
       "0"},
      {"GetOptionsAffichageTitre",
       [](TContenuSelec& c, TListeSelec* l) {
         TypeOptionsAffichageTitre o = TypeOptionsAffichageTitre::Create();
         return Ecrire(c.GetOptionsAffichageTitre(l, 0, 0, o));
       },
       "vrai"},
      {"EstCelluleVerrouillee (cellule)",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.EstCelluleVerrouillee(l, 0, 1)); }, "faux"},
      {"EstCelluleVerrouillee (ligne)",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.EstCelluleVerrouillee(l, -1, 1)); }, "faux"},
      {"EstCocheVerrouillee", [](TContenuSelec& c, TListeSelec*) { return Ecrire(c.EstCocheVerrouillee(1)); }, "faux"},
      {"ForcerHint (case)",
       [](TContenuSelec& c, TListeSelec* l) {
         // Starts at true so that the expected false proves the default withdraws the forcing
         // itself and does not rely on the caller's initial value.
         bool f = true;
         String h = c.ForcerHint(l, -1, 1, f);
         return Ecrire(h) + " " + Ecrire(f);
       },
       "\"\" faux"},
      {"GetHintTotal", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetHintTotal(l, 0, 0)); }, "\"\""},
      {"GetHintTitre", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetHintTitre(l, 0, 0)); }, "\"\""},
      {"GetHauteurLigne", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.GetHauteurLigne(l, 0)); }, "0"},
      {"AutoriserCalculLargeur", [](TContenuSelec& c, TListeSelec*) { return Ecrire(c.AutoriserCalculLargeur(0)); },
       "vrai"},
      {"EstValidable (rien changé)", [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.EstValidable(l, {}, {})); },
       "faux"},
      {"EstValidable (une case cochée)",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.EstValidable(l, {0}, {})); }, "vrai"},
      {"EstValidable (une case décochée)",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.EstValidable(l, {}, {3})); }, "vrai"},
      {"EstLigneCandidateRecherche",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.EstLigneCandidateRecherche(l, 2)); }, "vrai"},
      {"AvantNavigationHtml",
       [](TContenuSelec& c, TListeSelec* l) { return Ecrire(c.AvantNavigationHtml(l, 0, 0, nullptr)); }, "0"},
  };
  TContenuSelecNu c;
  // The two label providers are optional. They test as false until something is assigned, so
  // whoever calls them has to test them first.
  EXPECT_FALSE(c.FournisseurLibelleSelection);
  EXPECT_FALSE(c.FournisseurLibelleExtraction);
  // ListeEssai(1) is a made-up address with no object behind it. The defaults may compare it with
  // the lists they know but must not read through it. The operation's name goes with a failure,
  // since all the cases share this one line.
  for (const CasDefaut& k : cas) EXPECT_EQ(k.reponse(c, ListeEssai(1)), k.attendu) << k.operation;
}

TEST(ContenuSelec, NotificationsSansEffet) {
  // The notifications a content that overrides nothing receives change nothing
  // of what it answers afterwards.
  TContenuSelecNu c;
  // No binding is made for this key, so each notification runs without any list services behind
  // it, and several also get null arguments.
  TListeSelec* l = ListeEssai(1);
  forms::TRect rect{0, 0, 20, 20};
  c.AvantChangementRegroupement(l);
  c.ApresChangementRegroupement(l);
  c.Initialiser(l);
  c.ApresMiseEnPlace(l);
  c.SurDecochageAutomatique(l, 1);
  // A collapse is the direction that empties the selected cells of a bound list; here there is no
  // list to ask and the call must simply return.
  c.Deployer(l, false);
  c.SurBoutonDeploiement(l, true);
  c.SurClicBoutonCumul(l, 0, bcPlus, rect);
  c.SurClicTitre(l, -1, -1, forms::TPoint{});
  c.SurSelection(l);
  c.SurClicCellule(l, 0, 0, {}, forms::TPoint{});
  // The key is handed over in a variable that a handler could change. The default must give it
  // back as 65, so that the key keeps its usual effect.
  uint16_t touche = 65;
  c.SurKeyDown(l, touche, {});
  EXPECT_EQ(touche, 65);
  c.SurEtatValidationCreation(l, cValidationEnAttente);
  c.ApresSuppression(l, {1});
  c.SurInfosGlisser(l, nullptr, 0, TypeCoordListeSelec::Create(0, 0), TypeCoordListeSelec::Create(0, 1));
  c.SurDepot(l, nullptr, dtiReceiveDrop, TypeCoordListeSelec::Create(0, 0), TypeCoordListeSelec::Create(0, 1));
  // Sorting is tried with a null list as well as with an unbound one; neither may be read.
  c.Trier(nullptr, 0, -1);
  c.Trier(l, 1, 2);
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(nullptr, 0, false);
  c.DessinerCellule(l, 0, 0, options, nullptr, rect);
  c.DessinerTotal(l, 0, 0, options, nullptr, rect);
  c.DessinerOverlay(l, 0, 0, rect, nullptr, false, true);
  c.DessinerTitre(l, 0, 0, nullptr, rect);
  c.SurDoubleClicTotal(l, 0, 0);
  c.SurLigneTrouvee(l, 2);
  c.SurClicNoeudHtml(l, 0, 0, nullptr);
  c.ApresDefilement(l);
  // These two answers match those of the table above, which were taken from a content that had
  // received no notification.
  EXPECT_EQ(c.GetEtatCoche(l, 1), cEtatDecoche);
  EXPECT_TRUE(c.EstSelectionnable(l, 1, -1));
}

// The column is looked at first: -1 gives an empty hint on every row. Then the rank decides: -1
// and above is a data cell, -2 and below a title line. So (0,-1) gives a cell text and (1,-2) a
// title.
TEST(ContenuSelec, IndicesParDefaut) {
  // A content that gives texts and titles: the hint of a data cell is its
  // text, of a title its title, of the check column nothing; never forced.
  class TContenuTextes : public TContenuSelecNu {
   public:
    String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ARang) override {
      // The column is written before the row, and the cases use different values for the two, so a
      // default that swapped them would give 5,2 where 2,5 is expected.
      return Format(u"cellule %d,%d", {AColonne, ARang});
    }
    String GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre ALigne) override {
      return Format(u"titre %d,%d", {AColonne, ALigne});
    }
  } c;
  TListeSelec* l = ListeEssai(1);
  struct Cas {
    int32_t colonne, rang;
    const char16_t* attendu;
  };
  for (const Cas& cas : std::vector<Cas>{
           {2, 5, u"cellule 2,5"}, {0, -1, u"cellule 0,-1"}, {1, -2, u"titre 1,-2"}, {-1, 3, u""}, {-1, -2, u""}}) {
    SCOPED_TRACE(testing::Message() << cas.colonne << "," << cas.rang);
    // Set to true again for each case, otherwise the false left by the first case would make the
    // later checks pass by themselves.
    bool forcer = true;
    EXPECT_EQ(c.ForcerHint(l, cas.colonne, cas.rang, forcer), String(cas.attendu));
    EXPECT_FALSE(forcer);
  }
  // The search compares the cell's text.
  EXPECT_EQ(c.GetTexteRecherche(l, 3, 4), String(u"cellule 3,4"));
}

TEST(ContenuSelec, ReponsesLuesDeLaListeLiee) {
  TContenuSelecNu c;
  // Declared after the content and so destroyed before it. The content tells the lists still bound
  // when it goes, hence the DetacherListe towards the end, without which it would call services
  // that no longer exist.
  TServicesListeEssai services;
  TListeSelec* l = ListeEssai(1);
  TListeSelec* autre = ListeEssai(2);
  // The content keeps the address of the services and asks them anew at each question: the options
  // changed further down take effect without a second binding.
  c.AttacherListe(l, &services);

  EXPECT_EQ(c.GetNbLignes(l), 6);
  EXPECT_EQ(c.GetHauteurLigne(l, 2), 21);
  EXPECT_EQ(c.GetEtatCocheGenerale(l), cEtatMixte);
  // Another list is not this one's.
  EXPECT_EQ(c.GetNbLignes(autre), 0);

  // Deletion is allowed by the three deletion options, dragging by the ghost one.
  struct CasOptions {
    TypeOptionsListeSelec options;
    bool supprimer, glisser;
  };
  // cSelecSupprAvecInfoFantome is the one option that gives both answers. The last case holds the
  // drop option with a similar name, which must allow neither deletion nor dragging.
  for (const CasOptions& cas : std::vector<CasOptions>{
           {{}, false, false},
           {{cSelecSupprPoubelle}, true, false},
           {{cSelecSupprAvecInfoFantome}, true, true},
           {{cSelecSupprSansInfoFantome}, true, false},
           {{cSelecDropAvecInfoFantome, cSelecAvecCheck, cSelecAvecMultiSelection}, false, false},
       }) {
    services.options = cas.options;
    // The text must be emptied in every case, whether deletion is allowed or not, since a message
    // would only explain a refusal the default does not word.
    String message = u"ancien";
    EXPECT_EQ(c.PeutSupprimer(l, {0, 1}, message), cas.supprimer);
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(c.PeutCommencerGlisser(l, nullptr, TypeCoordListeSelec::Create(1, 2)), cas.glisser);
  }

  // A collapse under cell selection empties the selected cells; an expansion does not.
  services.options = {cSelecSelectionCellule};
  c.Deployer(l, true);
  EXPECT_EQ(services.vidages, 0);
  c.Deployer(l, false);
  EXPECT_EQ(services.vidages, 1);
  // The same collapse without cSelecSelectionCellule must leave the counter at 1: both conditions,
  // a collapse and selection by cell, are needed before anything is emptied.
  services.options = {};
  c.Deployer(l, false);
  EXPECT_EQ(services.vidages, 1);

  // Unbound, it reads nothing more from that list.
  c.DetacherListe(l);
  EXPECT_EQ(c.GetNbLignes(l), 0);
  // This very option allowed the deletion while the list was bound, so the refusal below shows
  // that the services are no longer read.
  services.options = {cSelecSupprPoubelle};
  String message;
  EXPECT_FALSE(c.PeutSupprimer(l, {0}, message));
}

TEST(ContenuSelec, DeuxListesLieesAuMemeContenu) {
  // The lists' services outlive the content, which tells those still bound
  // as it goes.
  TServicesListeEssai premiere, seconde, troisieme;
  TContenuSelecNu c;
  // The counts 4, 5 and later 2 are all different, so each answer names the services it came from.
  premiere.nbLignes = 4;
  seconde.nbLignes = 5;
  c.AttacherListe(ListeEssai(1), &premiere);
  c.AttacherListe(ListeEssai(2), &seconde);
  EXPECT_EQ(c.GetNbLignes(ListeEssai(1)), 4);
  EXPECT_EQ(c.GetNbLignes(ListeEssai(2)), 5);
  // Bound again, a list replaces its former binding.
  troisieme.nbLignes = 2;
  // No detaching is needed before a new binding of the same list. The answer goes from 4 to 2, and
  // the first services are not asked any more.
  c.AttacherListe(ListeEssai(1), &troisieme);
  EXPECT_EQ(c.GetNbLignes(ListeEssai(1)), 2);
  // Only the binding of this list goes; list 1 keeps answering 2 below.
  c.DetacherListe(ListeEssai(2));
  EXPECT_EQ(c.GetNbLignes(ListeEssai(2)), 0);
  EXPECT_EQ(c.GetNbLignes(ListeEssai(1)), 2);
  // A null list is treated like any list that is not bound and does not fall back on the one still
  // attached.
  EXPECT_EQ(c.GetNbLignes(nullptr), 0);
}

// What the cases add up to, before the search filter. A checked box leaves the locked rows that
// are checked. A mixed box gives these plus the modifiable rows. An unchecked box gives the rows
// checked at set-up or, when there are none, the same as a mixed box. Results are in ascending
// order.
TEST(ContenuSelec, CocheGeneraleParDefaut) {
  // Six rows; rows 1 and 3 have locked checks, row 4 no box (so its check is
  // not modifiable either).
  TContenuSelecVerrous c;
  TListeSelec* l = ListeEssai(1);
  struct Cas {
    const char* nom;
    std::vector<TypeEtatCoche> initiaux;
    // The state of the general box before the click, not the one it should take: an unchecked box
    // is what leads to checking the rows.
    TypeEtatCoche etatGeneral;
    bool recherche;
    std::set<int32_t> visibles;
    std::vector<int32_t> attendues;
  };
  // The difference between C and P matters. With row 1 at C an unchecked box goes back to {1};
  // with row 1 at P no row counts as checked by the user, so the modifiable rows 0, 2 and 5 join
  // it and give {0,1,2,5}.
  const auto D = cEtatDecoche, C = cEtatCoche, P = cEtatPseudoCoche;
  const std::vector<Cas> cas = {
      // Nothing checked at set-up: the first click checks every modifiable
      // row, the second leaves only the locked rows checked at set-up (none).
      {"premier clic, rien au départ", {D, D, D, D, D, D}, cEtatDecoche, false, {}, {0, 2, 5}},
      {"second clic, rien au départ", {D, D, D, D, D, D}, cEtatCoche, false, {}, {}},
      // Locked rows checked at set-up stay checked.
      {"premier clic, verrous cochés", {D, C, D, P, D, D}, cEtatDecoche, false, {}, {1}},
      {"second clic, verrous cochés", {D, C, D, P, D, D}, cEtatCoche, false, {}, {1, 3}},
      {"état mixte, verrous cochés", {D, C, D, P, D, D}, cEtatMixte, false, {}, {0, 1, 2, 3, 5}},
      // Unchecked with rows checked at set-up: back to those rows.
      {"retour aux cases du départ", {C, D, C, D, D, D}, cEtatDecoche, false, {}, {0, 2}},
      {"rien de coché au départ par l'utilisateur", {D, P, D, D, D, D}, cEtatDecoche, false, {}, {0, 1, 2, 5}},
      // The search panel limits the rows to those it leaves visible.
      {"recherche visible", {D, D, D, D, D, D}, cEtatDecoche, true, {2, 4, 5}, {2, 5}},
      {"recherche visible, mixte", {D, C, D, P, D, D}, cEtatMixte, true, {0, 3}, {0, 3}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    TServicesListeEssai services;
    services.etatsInitiaux = k.initiaux;
    // The question makes a round trip: the content asks the list for the editable checks, and the
    // list asks the content about each row. The answer is {0, 2, 5}, as it would be with a real
    // list that consults its content.
    services.cocheModifiable = [&c](int32_t r) { return c.EstCocheModifiable(r); };
    services.recherche = k.recherche;
    services.visiblesRecherche = k.visibles;
    // The services live for one turn of the loop only, so they have to be detached at its end,
    // before they are destroyed and the next ones take their place.
    c.AttacherListe(l, &services);
    // Row 4 has no box and is expected in none of the results, so it would show at once if the
    // default added to the vector instead of replacing what it holds.
    std::vector<int32_t> lignes{4};
    EXPECT_TRUE(c.GetLignesCocheGenerale(l, k.etatGeneral, lignes));
    EXPECT_EQ(lignes, k.attendues);
    c.DetacherListe(l);
  }

  // No general box: the click does nothing, rows left as they came.
  TServicesListeEssai services;
  c.AttacherListe(l, &services);
  // Row checks are on but the general box is switched off by the option. The false answer tells
  // the caller to leave the checks alone, and the vector must not be touched.
  services.options = {cSelecAvecCheck, cSelecSansCocheGenerale};
  std::vector<int32_t> lignes{4};
  EXPECT_FALSE(c.GetLignesCocheGenerale(l, cEtatDecoche, lignes));
  EXPECT_EQ(lignes, std::vector<int32_t>{4});
  // These services go before the content: unbound first.
  c.DetacherListe(l);
  class TContenuSansCocheGenerale : public TContenuSelecNu {
   public:
    // The other way to have no general box: the content itself denies it, as rank -1 stands for
    // that box in AvecCoche.
    bool AvecCoche(int32_t ARang) override { return ARang >= 0; }
  } sansBoite;
  // This content is declared after the services and is destroyed first, so it may stay bound until
  // the end of the test.
  sansBoite.AttacherListe(l, &services);
  // The option that removes the general box is taken away again, so the refusal below can only
  // come from AvecCoche(-1).
  services.options = {cSelecAvecCheck};
  EXPECT_FALSE(sansBoite.GetLignesCocheGenerale(l, cEtatMixte, lignes));
  EXPECT_EQ(lignes, std::vector<int32_t>{4});
}

TEST(ContenuSelec, CocherLignesParDefaut) {
  TServicesListeEssai services;
  TContenuSelecVerrous c;
  TListeSelec* l = ListeEssai(1);
  c.AttacherListe(l, &services);
  // Rows 2 and 4 are dropped by different questions: row 2 by EstSelectionnable, row 4 by
  // AutoriserSelection. Both questions must be asked for column -1, which the overrides check.
  c.nonSelectionnables = {2};
  c.refusees = {4};
  // Rows 1 and 3 have locked checks and still receive the state below: this operation goes by
  // whether a row can be selected and not by EstCocheVerrouillee. A caller that wants locked
  // checks left alone has to leave those rows out.
  c.CocherLignes(l, cEtatCoche, {1, 2, 3, 4, 5});
  // Each accepted row gets the state, in the range's order; the others are skipped.
  const std::vector<std::pair<int32_t, TypeEtatCoche>> attendu = {{1, cEtatCoche}, {3, cEtatCoche}, {5, cEtatCoche}};
  EXPECT_EQ(services.appliques, attendu);
  // The record only grows, so it is emptied before the next call to make an empty result
  // meaningful.
  services.appliques.clear();
  c.CocherLignes(l, cEtatDecoche, {});
  EXPECT_TRUE(services.appliques.empty());
  // Over a list that did not bind it, nothing is applied anywhere.
  c.CocherLignes(ListeEssai(3), cEtatCoche, {0});
  // Row 0 is neither refused nor unselectable, so only the lack of a binding for list 3 keeps it
  // out. The call must not reach the services of the list that is bound.
  EXPECT_TRUE(services.appliques.empty());
}

TEST(ContenuSelec, SuppressionImpossibleSignalee) {
  // Held here as well as handed to the stack of message handlers, so that the noted messages can
  // still be read once the extension has been removed.
  RefPtr<TMessagesContenuEssai> messages = New<TMessagesContenuEssai>();
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(messages.get());
  // The default finds its message handler through this shared dictionary, so the registration has
  // to come before the call that shows the message.
  TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                      static_cast<IPileGestionMessageSimple*>(pile.get()));
  TContenuSelecNu c;
  c.SignalerSuppressionImpossible(ListeEssai(1), {0, 2});
  // Removed straight after the call and ahead of the assertion, because a failed ASSERT leaves the
  // test at once and would leave the extension in place for the tests that follow.
  TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  // The count is asserted before the elements are read: with no message noted, messages[0] would
  // be out of bounds.
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].texte, String(u"La sélection ne peut pas être supprimée."));
  EXPECT_EQ(messages->messages[0].titre, String(u"Suppression impossible !"));
  EXPECT_EQ(messages->messages[0].genre, kGenreInformation);
}

TEST(ContenuSelec, ContenuSimple) {
  TContenuSelecSimple c(false);
  TListeSelec* l = ListeEssai(1);
  // It validates, never fills (a list bound to it alone reports a failed fill)
  // and locks every cell.
  EXPECT_TRUE(c.Valider(l, {}, {}));
  std::vector<int32_t> cochees{1}, decochees{2};
  int32_t nb = 7;
  // The answer is true although nothing has been filled: the count stays 7 and the checked rows
  // stay as they came. TContenuSelecNu, which does set a count, returns false.
  EXPECT_TRUE(c.Remplir(l, cochees, decochees, nb, false));
  EXPECT_EQ(nb, 7);
  EXPECT_EQ(cochees, std::vector<int32_t>{1});
  EXPECT_TRUE(c.EstCelluleVerrouillee(l, 0, 0));
  // The check column is locked as a cell too, yet EstCocheModifiable(0) is true just below:
  // locking a cell and locking a check are separate answers.
  EXPECT_TRUE(c.EstCelluleVerrouillee(l, -1, 3));
  // The rest is the base's.
  EXPECT_TRUE(c.EstCocheModifiable(0));
  EXPECT_EQ(c.GetEtatCoche(l, 0), cEtatDecoche);
}

TEST(ContenuSelec, FournisseursDeLibelles) {
  TContenuSelecNu c;
  // The unary plus turns the lambda, which captures nothing, into a plain function pointer, and
  // the provider is built from that pointer.
  c.FournisseurLibelleSelection = TFournisseurLibelleSelec(+[]() { return String(u"3 serveurs"); });
  ASSERT_TRUE(c.FournisseurLibelleSelection);
  EXPECT_EQ(c.FournisseurLibelleSelection(), String(u"3 serveurs"));
  // Each provider is set on its own: giving the selection label leaves the extraction label
  // without one.
  EXPECT_FALSE(c.FournisseurLibelleExtraction);
}
