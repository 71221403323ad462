/*
 * Each list is shown by building a content object, a pop-up form that displays it and, for the two
 * choosers with a test button, a tester, then running the form modally through ExecuterFicheHttp.
 * These are locals of the method that shows the list, and the form and testers refer to one
 * another by plain pointers, so they must outlive the modal run. A tester reads the selected row,
 * runs the test through the configuration object and asks the registered
 * IAfficheurListesConfigHttp for a second pop-up above the chooser. GFichesHttpOuvertes records
 * the forms on screen throughout. The installation function must have run for testers to find the
 * displayer.
 */
#include "dialogs/http/AfficheurListesConfigHttp.h"

#include <algorithm>
#include <memory>

#include "dialogs/http/ContenusSelecConfigHttp.h"
#include "dialogs/http/SessionsClientsHttpAppGraphique.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Forms.h"
#include "selection/list/ListeSelec.h"

using namespace forms;

namespace {

// Fixed widths at 96 PPI (a negative width is fixed, a positive one a weight).
constexpr int32_t kLargeurAdresseHttp = -300;
constexpr int32_t kLargeurResultatHttp = -70;
constexpr int32_t kLargeurDetailHttp = -130;
constexpr int32_t kLargeurProxyUtiliseHttp = -200;
constexpr int32_t kLargeurPropositionHttp = -400;

// AfficherResultats' option bits.
constexpr int32_t kResultatsAvecProxy = 1;
// Options are combined with | and tested with &, so 3 asks for both the proxy column and the
// search button, and 0 for neither.
constexpr int32_t kResultatsAvecRecherche = 2;

// Plain pointers without ownership: an entry is valid only while ExecuterFicheHttp is running for
// that form. Since runs nest, the innermost pop-up is the last entry; a chooser with its test
// results above it gives two entries, chooser first.
std::vector<TNVSelec*> GFichesHttpOuvertes;

// The pop-ups have no anchor control: they open centred on the form that
// asked for them.
class TNVSelecCentreHttp : public TNVSelec {
  NV_OBJET(TNVSelecCentreHttp, TNVSelec);

 public:
  TNVSelecCentreHttp(TCustomForm* AOwner, const String& ACaption) : TNVSelec(AOwner, ACaption, 1, TRect{}) {}

 protected:
  void PlacerAuPremierAffichage() override {
    // An owner that is not a TCustomForm, or a null one, makes the cast yield null, and the form
    // is then left where it is.
    if (auto* f = dynamic_cast<TCustomForm*>(Owner())) CentrerSur(f);
  }
};

TypeOptionsSelec OptionsFicheHttp() { return TypeOptionsSelec{cSelecModale, cSelecResterSurPerteFocus, cSelecResizeable}; }

// Shared by the proxy and configuration address choosers. The exceptions list has its own set
// because it works with check boxes.
TypeOptionsListeSelec OptionsChoixHttp() {
  return TypeOptionsListeSelec{cSelecAvecLigneNouveau, cSelecEditableDoubleClic, cSelecSupprPoubelle,
                               cSelecSupprAvecInfoFantome, cSelecSansBoutonRecherche};
}

// Shows the pop-up modally, known as open meanwhile.
int32_t ExecuterFicheHttp(TNVSelec* AFiche, TContenuSelec* AContenu, const TypeOptionsListeSelec& AOptions) {
  // Added before Executer, which returns only once the modal form has closed; added afterwards,
  // the form would not be listed while it is on screen.
  GFichesHttpOuvertes.push_back(AFiche);
  // Removal sits in a destructor so that it also happens when Executer throws. Otherwise the list
  // would keep a pointer to a form its caller is about to destroy.
  struct Retrait {
    TNVSelec* f;
    ~Retrait() { std::erase(GFichesHttpOuvertes, f); }
  } retrait{AFiche};
  return AFiche->Executer(AContenu, OptionsFicheHttp(), AOptions);
}

// The single selected row of a chooser, or -1.
int32_t LigneUniqueHttp(TNVSelec* ASelec) {
  // Two or more selected rows give -1, just as none does, so a caller needs a single test for "no
  // usable row".
  const std::vector<int32_t> lignes = ASelec->ListeSelec()->GetLignesSelectionnees();
  return lignes.size() == 1 ? lignes.front() : -1;
}

// The results of a tester shown above its chooser, which stays open.
TypeResultatActionCustom MontrerResultatsTesteur(TNVSelec* ASelec, IConfigClientsHttp* AConfig,
                                                 const String& ATitre,
                                                 const TypeTabResultatsTestsConfigClientsHttp& AResultats,
                                                 int32_t AOptions) {
  // The displayer is looked up in the extension dictionary rather than called directly, so the
  // results appear only if one is registered. The action is neutral in either case. The boolean
  // from AfficherResultats is dropped because the testers do not pass kResultatsAvecRecherche, so
  // no search can have been requested.
  RefPtr<IAfficheurListesConfigHttp> afficheur;
  if (!TSingletonDictionnaireExtensions::TryGet(afficheur) || !afficheur) return cActionNeutre;
  afficheur->AfficherResultats(ASelec, AConfig, ATitre, AResultats, AOptions);
  return cActionNeutre;
}

}  // namespace

// ---- The results' pop-up

TNVSelecAvecMeilleureConfiguration::TNVSelecAvecMeilleureConfiguration(TComponent* AOwner, const String& ACaption)
    : TNVSelec(AOwner, ACaption, 1, TRect{}) {}

void TNVSelecAvecMeilleureConfiguration::PlacerAuPremierAffichage() {
  if (auto* f = dynamic_cast<TCustomForm*>(Owner())) CentrerSur(f);
}

TypeResultatActionCustom TNVSelecAvecMeilleureConfiguration::DemanderRecherche(const TypeCoordListeSelec&) {
  // The flag outlives the closing of the form: AfficherResultats reads it once the modal run is
  // over, which is how the button press reaches the caller.
  FChercherMeilleureConfiguration = true;
  Fermer(kResultatSelecOk);
  return cActionNeutre;
}

// ---- Testers

TTesteurProxy::TTesteurProxy(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TNVSelec* ASelec,
                             TContenuSelecProxy* AContenuSelec)
    : FConfigHttp(AConfigHttp), FAttente(AAttente), FSelec(ASelec), FContenuSelec(AContenuSelec) {}

// The cell handed over by the button is ignored; the row comes from the list's selection, so the
// test does not depend on which cell was current.
TypeResultatActionCustom TTesteurProxy::Tester(const TypeCoordListeSelec&) {
  const int32_t ligne = LigneUniqueHttp(FSelec);
  if (ligne < 0) return cActionNeutre;
  const String proxy = FContenuSelec->ProxyDeLigne(ligne);
  // The lambda captures by reference and the results are returned by value, so proxy and this only
  // have to last for this call.
  const TypeTabResultatsTestsConfigClientsHttp resultats = TesterAvecPatienceHttp(
      LoadResString(SHttpTestEnCours), [&] { return FConfigHttp->TesterProxy(proxy, FAttente); });
  // An empty proxy text stands for the direct connection row and gets its own title, since Format
  // would leave a blank where the name belongs.
  const String titre = proxy.empty() ? LoadResString(SHttpTestSansProxy) : Format(SHttpTestDuProxy, proxy);
  return MontrerResultatsTesteur(FSelec, FConfigHttp.get(), titre, resultats, 0);
}

TTesteurUrlConfig::TTesteurUrlConfig(IConfigClientsHttp* AConfigHttp, IAttente* AAttente, TNVSelec* ASelec,
                                     TContenuSelecUrlConfig* AContenuSelec)
    : FConfigHttp(AConfigHttp), FAttente(AAttente), FSelec(ASelec), FContenuSelec(AContenuSelec) {}

TypeResultatActionCustom TTesteurUrlConfig::Tester(const TypeCoordListeSelec&) {
  const int32_t ligne = LigneUniqueHttp(FSelec);
  // Lignes() is indexed directly below, so the upper bound is checked here as well as the -1 of
  // LigneUniqueHttp.
  if (ligne < 0 || ligne >= static_cast<int32_t>(FContenuSelec->Lignes().size())) return cActionNeutre;
  const String url = FContenuSelec->Lignes()[ligne];
  const TypeTabResultatsTestsConfigClientsHttp resultats = TesterAvecPatienceHttp(
      LoadResString(SHttpTestEnCours), [&] { return FConfigHttp->TesterUrlConfig(url, FAttente); });
  // The extra column is requested here because an automatic configuration can pick a different
  // proxy for each test address. When testing one given proxy the column would repeat the same
  // value, hence the 0 in TTesteurProxy.
  return MontrerResultatsTesteur(FSelec, FConfigHttp.get(), Format(SHttpTestDeUrlConfig, url), resultats,
                                 kResultatsAvecProxy);
}

// ---- The pop-ups

void TAfficheurListesConfigHttp::ChoisirProxy(TCustomForm* AOwner, IConfigClientsHttp* AConfig, IAttente* AAttente,
                                              bool AHttps) {
  RefPtr<TContenuSelecProxy> contenu = New<TContenuSelecProxy>(AConfig, AAttente, AHttps);
  auto fiche = std::make_unique<TNVSelecCentreHttp>(AOwner, LoadResString(SHttpTitreServeursProxy));
  // As wide as the address lists: a proxy's address reads whole, the buttons have room.
  fiche->ListeSelec()->DefinirColonnes({0}, {kLargeurAdresseHttp});
  fiche->ListeSelec()->DefinirColonnesEditables({0}, {0});
  auto testeur = std::make_unique<TTesteurProxy>(AConfig, AAttente, fiche.get(), contenu.get());
  // The button keeps a plain pointer to the tester, which the unique_ptr above owns until the
  // method ends. The tester is declared last and therefore destroyed first, before the form and
  // content it points to.
  fiche->SetBoutonCustom(LoadResString(SHttpBoutonTester),
                         [t = testeur.get()](const TypeCoordListeSelec& c) { return t->Tester(c); });
  ExecuterFicheHttp(fiche.get(), contenu.get(), OptionsChoixHttp());
}

void TAfficheurListesConfigHttp::ChoisirExceptions(TCustomForm* AOwner, IConfigClientsHttp* AConfig) {
  RefPtr<TContenuSelecException> contenu = New<TContenuSelecException>(AConfig);
  auto fiche = std::make_unique<TNVSelecCentreHttp>(AOwner, LoadResString(SHttpServeursAccesDirect));
  fiche->ListeSelec()->DefinirColonnes({0}, {kLargeurAdresseHttp});
  fiche->ListeSelec()->DefinirColonnesEditables({0}, {0});
  // Unlike the other choosers, several rows can be checked here. cSelecToujoursValidable goes with
  // a content whose Valider accepts an empty set of checks, which means no exceptions at all.
  ExecuterFicheHttp(fiche.get(), contenu.get(),
                    TypeOptionsListeSelec{cSelecAvecCheck, cSelecAvecLigneNouveau, cSelecEditableDoubleClic,
                                          cSelecSupprPoubelle, cSelecToujoursValidable, cSelecSansBoutonRecherche});
}

void TAfficheurListesConfigHttp::ChoisirUrlConfig(TCustomForm* AOwner, IConfigClientsHttp* AConfig,
                                                  IAttente* AAttente) {
  RefPtr<TContenuSelecUrlConfig> contenu = New<TContenuSelecUrlConfig>(AConfig, AAttente);
  auto fiche = std::make_unique<TNVSelecCentreHttp>(AOwner, LoadResString(SHttpTitreAdressesConfig));
  fiche->ListeSelec()->DefinirColonnes({0}, {kLargeurAdresseHttp});
  fiche->ListeSelec()->DefinirColonnesEditables({0}, {0});
  // Same lifetime rule as in ChoisirProxy: the tester must stay alive until ExecuterFicheHttp has
  // returned, because the button calls it through a plain pointer.
  auto testeur = std::make_unique<TTesteurUrlConfig>(AConfig, AAttente, fiche.get(), contenu.get());
  fiche->SetBoutonCustom(LoadResString(SHttpBoutonTester),
                         [t = testeur.get()](const TypeCoordListeSelec& c) { return t->Tester(c); });
  ExecuterFicheHttp(fiche.get(), contenu.get(), OptionsChoixHttp());
}

bool TAfficheurListesConfigHttp::AfficherResultats(TCustomForm* AOwner, IConfigClientsHttp* AConfig,
                                                   StringView ATitre,
                                                   const TypeTabResultatsTestsConfigClientsHttp& AResultats,
                                                   int32_t AOptions) {
  RefPtr<TContenuSelecResultat> contenu = New<TContenuSelecResultat>(AConfig, AResultats);
  auto fiche = std::make_unique<TNVSelecAvecMeilleureConfiguration>(AOwner, String(ATitre));
  TListeSelec* liste = fiche->ListeSelec();
  // The column numbers are those TContenuSelecResultat answers to in GetTexteCellule and
  // GetTitreColonne, so the two must change together. The fixed widths add up to 500 without the
  // proxy column (300 + 70 + 130) and 700 with it.
  if (AOptions & kResultatsAvecProxy)
    liste->DefinirColonnes({0, 1, 2, 3},
                           {kLargeurAdresseHttp, kLargeurResultatHttp, kLargeurDetailHttp, kLargeurProxyUtiliseHttp});
  else
    liste->DefinirColonnes({0, 1, 2}, {kLargeurAdresseHttp, kLargeurResultatHttp, kLargeurDetailHttp});
  liste->DefinirLignesTitre({0});
  liste->DefinirColonnesEditables({0}, {0});
  liste->LibelleCreationCourt = LoadResString(SHttpAjouterAdresseTest);
  liste->LibelleCreationLong = LoadResString(SHttpAjouterAdresseTest);
  liste->SetAvecBoutonExportCSV(true);
  if (AOptions & kResultatsAvecRecherche)
    fiche->SetBoutonCustom(LoadResString(SHttpChercherMeilleureConfig), [f = fiche.get()](const TypeCoordListeSelec& c) {
      // The form is captured as a plain pointer, which is enough because the button belongs to
      // that same form.
      return f->DemanderRecherche(c);
    });
  ExecuterFicheHttp(fiche.get(), contenu.get(),
                    TypeOptionsListeSelec{cSelecAvecLigneNouveau, cSelecEditableDoubleClic, cSelecEditionPure,
                                          cSelecSupprPoubelle, cSelecSupprAvecInfoFantome,
                                          cSelecSansBoutonRecherche});
  // Read after the modal run and while the form still exists. The result of Executer is not used:
  // closing the pop-up in some other way leaves the flag false.
  return fiche->ChercherMeilleureConfiguration();
}

void TAfficheurListesConfigHttp::AfficherPropositions(TCustomForm* AOwner, IConfigClientsHttp* AConfig,
                                                      const TypeTabPropositionsModifConfigClientsHttp& APropositions) {
  RefPtr<TContenuSelecProposition> contenu = New<TContenuSelecProposition>(AConfig, APropositions);
  auto fiche = std::make_unique<TNVSelecCentreHttp>(AOwner, LoadResString(SHttpModificationsSuggerees));
  fiche->ListeSelec()->DefinirColonnes({0}, {kLargeurPropositionHttp});
  // No creation, editing or deletion option here: proposals can only be chosen. Row heights are
  // fitted because each proposal is a block of several lines.
  ExecuterFicheHttp(fiche.get(), contenu.get(), TypeOptionsListeSelec{cSelecSansBoutonRecherche, cSelecAdapterHauteurLignes});
}

// Returns the live list, not a copy: its content changes as pop-ups open and close, so iterators
// must not be kept across a call that shows one.
const std::vector<TNVSelec*>& TAfficheurListesConfigHttp::FichesOuvertes() { return GFichesHttpOuvertes; }

// ---- Registration

void InstallerAfficheurListesConfigHttp() {
  RefPtr<TAfficheurListesConfigHttp> afficheur = New<TAfficheurListesConfigHttp>();
  // The cast selects the interface part of the object, matching the identifier it is registered
  // under and the type that MontrerResultatsTesteur asks for.
  TSingletonDictionnaireExtensions::AjouterExtensions({IAfficheurListesConfigHttp::IID},
                                                      static_cast<IAfficheurListesConfigHttp*>(afficheur.get()));
}

void RetirerAfficheurListesConfigHttp() {
  TSingletonDictionnaireExtensions::SupprimerExtension(IAfficheurListesConfigHttp::IID);
}
