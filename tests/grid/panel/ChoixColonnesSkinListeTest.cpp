// The column chooser of the list panel: the descriptors it is given, a
// cancelled and a validated choice, the default widths, the key button, and
// no chooser at all while none is registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/columns/ChoixColonnes.h"
#include "grid/columns/InfoColonne.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"

namespace {

// The chooser form's stand-in: keeps what it was given and answers a chosen order.
class TFicheChoixColonneEssai : public TAvecInterfaces<TObjetInterfacable, IFicheCPChoixColonne> {
 public:
  TFicheChoixColonneEssai() : TAvecInterfaces(true) {}
  std::vector<TypeDescriptifColonne> descriptifs;
  // The counters start at -1 because 0 is a real value here: the key button must pass 0, and -1
  // would show that Initialiser was not called.
  int32_t nbCumulables = -1, nombreCumuls = -1, definitionCumul = -1;
  String titre;
  // Both flags start as the opposite of what the descriptor test expects, so that test cannot pass
  // on the initial values.
  bool option = true, avecLibelleCourt = false;
  // Stays empty unless the panel offers default widths. The tests call it after the chooser has
  // closed, in place of the user's press on the button.
  TDelegate<void()> largeursParDefaut;
  IDecorateurChoixColonne* decorateur = nullptr;
  int retraits = 0;
  // The answer of ShowModal: 2 cancels, as by default, and 1 validates.
  int32_t resultat = 2;
  // The columns in the chosen order, each with whether it is to be shown. Read by the panel only
  // through GetColonnes, so a test fills it beforehand.
  TListeColonnesChoisies choisies;
  int32_t cumulsChoisis = 0;

  void Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs, int32_t ANbCumulables, const String& ATitre,
                   bool AOption, int32_t ANombreCumuls, int32_t ADefinitionCumul, bool AAvecLibelleCourt) override {
    descriptifs = ADescriptifs;
    nbCumulables = ANbCumulables;
    titre = ATitre;
    option = AOption;
    nombreCumuls = ANombreCumuls;
    definitionCumul = ADefinitionCumul;
    avecLibelleCourt = AAvecLibelleCourt;
  }
  void SetActionLargeursParDefaut(TDelegate<void()> AAction) override { largeursParDefaut = AAction; }
  void SetDecorateur(IDecorateurChoixColonne* ADecorateur) override { decorateur = ADecorateur; }
  // Only counts the call and leaves decorateur in place, so a test can still compare the pointer
  // once the panel is done.
  void RetirerDecorateur() override { ++retraits; }
  TListeColonnesChoisies GetColonnes() override { return choisies; }
  int32_t GetNombreCumuls() override { return cumulsChoisis; }
  // Returns at once without showing anything, so the tests run without a user.
  int32_t ShowModal() override { return resultat; }
  // What the list panel does not call.
  void Vider() override {}
  void SetModeCumulees(bool) override {}
  void SetAvecSurcolonnes(bool) override {}
  void SetSurcolonnes(const TSurcolonnes&, bool) override {}
  std::vector<String> GetColonnesAffichees() override { return {}; }
  std::vector<TypeDescriptifColonne> GetDescriptifs() override { return descriptifs; }
  int32_t GetNombreCumulsMax() override { return definitionCumul; }
  bool GetToutesFixes() override { return false; }
  String GetNomColonne(TypeListeSelection, int32_t) override { return {}; }
  const std::vector<String>& GetColonnesCumulees() override { return cumulees; }
  const TDescriptifsParNom& GetDescriptifsParNom() override { return parNom; }
  bool GetModeCumulees() override { return false; }
  std::vector<String> cumulees;
  TDescriptifsParNom parNom;
};

class TInstanciateurChoixEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurFicheChoixColonne> {
 public:
  TInstanciateurChoixEssai() : TAvecInterfaces(true) {}
  // The same form is handed out at each call, which lets a test prepare its answer before the
  // panel asks for it and read what it received afterwards. What it recorded is therefore not
  // reset between two openings.
  RefPtr<TFicheChoixColonneEssai> fiche = New<TFicheChoixColonneEssai>();
  forms::TCustomForm* proprietaire = nullptr;
  int instances = 0;
  RefPtr<IFicheCPChoixColonne> Instancier(forms::TCustomForm* AOwner) override {
    proprietaire = AOwner;
    ++instances;
    return RefPtr<IFicheCPChoixColonne>(fiche.get());
  }
};

// Registers the stand-in for the test's life.
struct ChoixEnregistre {
  RefPtr<TInstanciateurChoixEssai> instanciateur = New<TInstanciateurChoixEssai>();
  // The registration is a global, so the destructor must clear it; otherwise the next test would
  // find a chooser where it expects none.
  ChoixEnregistre() { GInstanciateurFicheChoixColonne = RefPtr<IInstanciateurFicheChoixColonne>(instanciateur.get()); }
  ~ChoixEnregistre() { GInstanciateurFicheChoixColonne = nullptr; }
  TFicheChoixColonneEssai& Fiche() { return *instanciateur->fiche; }
};

struct JournalPersoColonnes {
  std::vector<TActionPersoColonne> actions;
  bool reponseParDefaut = false;
  // Records each notification in order. It answers true only for pcParDefaut and only when asked
  // to, which tells the panel that the owner has dealt with the default widths itself.
  bool Action(TObject*, TActionPersoColonne a) {
    actions.push_back(a);
    return a == pcParDefaut && reponseParDefaut;
  }
};

// A panel with one fixed column and columns A (fixed), B, C, D; D hidden, C in group "Groupe".
struct ListeChoixColonnes : essai_skin_liste::FicheSkinListe {
  JournalPersoColonnes journal;
  ListeChoixColonnes() {
    liste->SetFixedRows(2);
    const char16_t* noms[] = {u"A", u"B", u"C", u"D"};
    // The long titles begin with a space on purpose: a column alone gives "long A" without it,
    // while the grouped one keeps it after the separator, as in "Groupe >  long C". B gets an
    // empty second text.
    for (int i = 0; i < 4; ++i)
      liste->Liste()->AjouterColonne(TInfoColonne::CreateTitreLargeur(noms[i], i == 1 ? u"" : noms[i],
                                                                      std::u16string(u" long ") + noms[i], 60,
                                                                      std::u16string(u"aide ") + noms[i], false));
    // Columns are numbered from 1, so 2 is B. Its empty short title must reach the chooser as an
    // empty LibelleCourt.
    liste->Liste()->ColonneParNumero(2)->TitreCourt.clear();
    liste->SetFixedCols(1);
    liste->Liste()->SetColonneVisibleParNom(u"D", false);
    liste->Liste()->AjouterColonneAuGroupe(u"C", 1, 0, u"Groupe");
    liste->OnActionPersoColonne = TActionPersoColonneEvent(&journal, &JournalPersoColonnes::Action);
  }
  // Joins the names of the displayed columns into one string, such as "ABC" while D is hidden. The
  // narrowing to char is exact only because the names are plain ASCII letters.
  std::string Affichees() const {
    std::string r;
    const TTableInfoColonne& t = liste->Liste()->ColonnesAffichees();
    for (int i = 0; i < t.Count(); ++i) r += std::string(t[i]->Nom.begin(), t[i]->Nom.end());
    return r;
  }
  // The lists reach the chooser as marks on the descriptors: B becomes Cachee, C gets the colour
  // palette image, and B and C are the two that can be cumulated. The 1 arrives as
  // definitionCumul, and the final true offers the default widths. cumuls is given to the chooser
  // and changes only on a validated choice.
  bool Personnaliser(int32_t& cumuls) {
    return liste->PersonnaliserColonnes({}, {u"B"}, {u"C"}, {u"B", u"C"}, cumuls, 1, nullptr, true);
  }
};

}  // namespace

// Without a registered chooser the call returns false before notifying the owner, and the caller's
// count keeps its value. The key button must be just as quiet.
TEST(ChoixColonnesSkinListe, SansChoixEnregistreRienNeSeFait) {
  ListeChoixColonnes l;
  int32_t cumuls = 3;
  EXPECT_FALSE(l.Personnaliser(cumuls));
  EXPECT_EQ(cumuls, 3);
  EXPECT_TRUE(l.journal.actions.empty());
  l.liste->BoutonInterneClick(bCle);
  EXPECT_TRUE(l.journal.actions.empty());
}

TEST(ChoixColonnesSkinListe, DescriptifsDonnesAuChoix) {
  ListeChoixColonnes l;
  ChoixEnregistre choix;
  int32_t cumuls = 2;
  EXPECT_FALSE(l.Personnaliser(cumuls));  // the stand-in cancels
  TFicheChoixColonneEssai& f = choix.Fiche();
  EXPECT_EQ(choix.instanciateur->proprietaire, l.fiche);
  EXPECT_EQ(f.titre, u"Personnalisation de la liste");
  EXPECT_FALSE(f.option);
  // Counts the names in the cumulable list, B and C.
  EXPECT_EQ(f.nbCumulables, 2);
  EXPECT_EQ(f.nombreCumuls, 2);
  EXPECT_EQ(f.definitionCumul, 1);
  EXPECT_TRUE(f.avecLibelleCourt);
  EXPECT_TRUE(static_cast<bool>(f.largeursParDefaut));
  ASSERT_EQ(f.descriptifs.size(), 4u);
  // In the user's order (ranks from 0), the visible first.
  std::u16string noms;
  for (const auto& d : f.descriptifs) noms += d.Nom;
  EXPECT_EQ(noms, u"ABCD");
  const TypeDescriptifColonne& a = f.descriptifs[0];
  EXPECT_TRUE(a.Fixe);
  EXPECT_TRUE(a.ToujoursVisible);
  EXPECT_TRUE(a.Visible);
  // Ranks cover hidden columns as well, so D still has rank 3 after A, B and C.
  EXPECT_EQ(a.Rang, 0);
  EXPECT_EQ(a.LibelleLong, u"long A");
  EXPECT_EQ(a.Hint, u"aide A");
  const TypeDescriptifColonne& b = f.descriptifs[1];
  EXPECT_FALSE(b.Fixe);
  EXPECT_TRUE(b.Cachee);
  EXPECT_TRUE(b.Cumulable);
  EXPECT_TRUE(b.LibelleCourt.empty());
  const TypeDescriptifColonne& c = f.descriptifs[2];
  EXPECT_EQ(c.LibelleLong, u"Groupe >  long C");
  EXPECT_TRUE(c.AvecImgPaletteCouleur);
  EXPECT_FALSE(f.descriptifs[3].Visible);
  EXPECT_EQ(f.descriptifs[3].Rang, 3);
  // Cancelled: only the notification before the form, nothing changed.
  EXPECT_EQ(l.journal.actions, (std::vector<TActionPersoColonne>{pcAvantModale}));
  EXPECT_EQ(l.Affichees(), "ABC");
  EXPECT_EQ(cumuls, 2);
  // The decorator is withdrawn once even though none was given and the choice was cancelled.
  EXPECT_EQ(f.retraits, 1);
}

// Follows a validated choice through to the displayed columns, the stored order, the interfaceur's
// notification and the caller's count.
TEST(ChoixColonnesSkinListe, ChoixValideApplique) {
  ListeChoixColonnes l;
  ChoixEnregistre choix;
  TFicheChoixColonneEssai& f = choix.Fiche();
  f.resultat = 1;
  // Two fixed columns and only C chosen: the first hidden entry, D, is shown to make up their number; a
  // name the list does not have is ignored.
  l.liste->SetFixedCols(2);
  // The order given becomes the list's order even for columns not shown: A and B are stored after
  // D and C, which gives "DCAB" once Z is dropped.
  f.choisies = {{u"D", false}, {u"C", true}, {u"A", false}, {u"B", false}, {u"Z", false}};
  f.cumulsChoisis = 1;
  std::vector<std::u16string> notifies;
  RefPtr<TInterfaceurListe> interfaceur = New<TInterfaceurListe>(nullptr);
  struct Notes {
    std::vector<std::u16string>* n;
    // Clears before copying, so notifies holds the last notification only. The names are copied
    // because a span owns nothing.
    void Affichees(std::span<const String> noms) {
      n->clear();
      for (const String& s : noms) n->push_back(s);
    }
  } notes{&notifies};
  interfaceur->SetSurColonnesAffichees(TProcColonnesAffichees(&notes, &Notes::Affichees));
  l.liste->SetInterfaceur(interfaceur.get());
  int32_t cumuls = 0;
  EXPECT_TRUE(l.Personnaliser(cumuls));
  EXPECT_EQ(l.Affichees(), "DC");
  std::string ordre;
  const TTableInfoColonne& t = l.liste->Liste()->ColonnesOrdonnees();
  for (int i = 0; i < t.Count(); ++i) ordre += std::string(t[i]->Nom.begin(), t[i]->Nom.end());
  EXPECT_EQ(ordre, "DCAB");
  EXPECT_EQ(notifies, (std::vector<std::u16string>{u"D", u"C"}));
  // The count went in as 0 and comes back as the 1 chosen in the form.
  EXPECT_EQ(cumuls, 1);
  EXPECT_EQ(l.journal.actions, (std::vector<TActionPersoColonne>{pcAvantModale, pcApresModale}));
  // The panel must have closed whatever update it opened to apply the choice.
  EXPECT_FALSE(l.liste->Liste()->EnMiseAJour());
  // interfaceur is declared after l and so is released before it; detaching it first keeps the
  // list from pointing to it during its own destruction.
  l.liste->SetInterfaceur(nullptr);
}

// Runs the default widths action with both answers of the owner, starting from a width of 150 that
// differs from the default of 60.
TEST(ChoixColonnesSkinListe, LargeursParDefaut) {
  ListeChoixColonnes l;
  ChoixEnregistre choix;
  int32_t cumuls = 0;
  l.Personnaliser(cumuls);
  TNorvaneListe& g = *l.liste->Liste();
  g.SetLargeurColonneParNom(u"B", 150);
  // The owner applies them itself.
  l.journal.reponseParDefaut = true;
  choix.Fiche().largeursParDefaut();
  EXPECT_EQ(g.LargeurColonneParNom(u"B"), 150);
  l.journal.reponseParDefaut = false;
  // The owner now declines, so the panel itself puts B back to its default width.
  choix.Fiche().largeursParDefaut();
  EXPECT_EQ(g.LargeurColonneParNom(u"B"), g.ColonneParNumero(2)->GetLargeurDefaultAuDPI());
  EXPECT_EQ(g.LargeurColonneParNom(u"B"), 60);
  // The owner is asked each time the action runs. No pcApresModale appears, since the form was
  // cancelled.
  EXPECT_EQ(l.journal.actions, (std::vector<TActionPersoColonne>{pcAvantModale, pcParDefaut, pcParDefaut}));
}

// The same button opens the chooser when the owner has no handler for it, and otherwise only calls
// that handler.
TEST(ChoixColonnesSkinListe, BoutonCle) {
  ListeChoixColonnes l;
  ChoixEnregistre choix;
  l.liste->BoutonInterneClick(bCle);
  EXPECT_EQ(choix.instanciateur->instances, 1);
  // The key button gives the fixed columns, no cumul part, the default widths.
  EXPECT_EQ(choix.Fiche().definitionCumul, 0);
  EXPECT_EQ(choix.Fiche().nbCumulables, 0);
  EXPECT_TRUE(choix.Fiche().descriptifs[0].Fixe);
  // The owner's handler takes the button instead.
  int clics = 0;
  struct Cle {
    int* n;
    void Clic(TObject*) { ++*n; }
  } cle{&clics};
  l.liste->OnBoutonCleClick = TNotifyListeEvent(&cle, &Cle::Clic);
  l.liste->BoutonInterneClick(bCle);
  EXPECT_EQ(clics, 1);
  // Still 1 from the first click: the handler replaced the chooser and did not come on top of it.
  EXPECT_EQ(choix.instanciateur->instances, 1);
}

namespace {

class TDecorateurChoixEssai : public TAvecInterfaces<TObjetInterfacable, IDecorateurChoixColonne> {
 public:
  TDecorateurChoixEssai() : TAvecInterfaces(true) {}
  // No control and no wish to be notified: the test is only about the pointer being passed on and
  // then withdrawn.
  forms::TControl* GetControle() override { return nullptr; }
  bool AvecNotification() override { return false; }
  void NotifierChoix(const std::vector<String>&, int32_t) override {}
};

}  // namespace

// The form receives the very decorator given to the panel, and it is withdrawn once after a
// validated choice, as after a cancelled one.
TEST(ChoixColonnesSkinListe, DecorateurPassePuisRetire) {
  ListeChoixColonnes l;
  ChoixEnregistre choix;
  choix.Fiche().resultat = 1;
  // D was hidden at the start; marking it shown here is what brings it back in "ABCD".
  choix.Fiche().choisies = {{u"A", true}, {u"B", true}, {u"C", true}, {u"D", true}};
  RefPtr<TDecorateurChoixEssai> decorateur = New<TDecorateurChoixEssai>();
  int32_t cumuls = 0;
  EXPECT_TRUE(l.liste->PersonnaliserColonnes({}, {}, {}, {}, cumuls, 0, decorateur.get(), false));
  EXPECT_EQ(choix.Fiche().decorateur, decorateur.get());
  EXPECT_EQ(choix.Fiche().retraits, 1);
  // Without the default widths, no button for them.
  EXPECT_FALSE(static_cast<bool>(choix.Fiche().largeursParDefaut));
  EXPECT_EQ(l.Affichees(), "ABCD");
}
