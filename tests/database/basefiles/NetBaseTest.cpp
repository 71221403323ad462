// The persistent base: its states and their tables, its events, its name,
// versions and identifier, its blocks, its publication while simulations
// run, closing and destruction; its companions: the command-target filter,
// the serialisation context and the read-stream providers.
#include <gtest/gtest.h>

#include <filesystem>

#include "communication/channels/FichierReseau.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "database/InitialisationDatabase.h"
#include "database/basefiles/ContexteSerialisationNetBase.h"
#include "database/basefiles/FournisseursFluxLecture.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// Keeps events in the order they arrive, so a test can compare an exact sequence or count one
// kind. The subscription holds the plain address of this object, so it must outlive the base: the
// tests declare the observer before the base, which is therefore destroyed first.
struct TObservateurNetBase {
  std::vector<TypeEvenementNetBase> Evenements;
  void Recevoir(TNetBase*, TypeEvenementNetBase AEvenement) { Evenements.push_back(AEvenement); }
  void Abonner(TNetBase* ANetBase) {
    ANetBase->GetInvocateurEvenementNetBase()->Abonner(TEvenementNetBase(this, &TObservateurNetBase::Recevoir), false);
  }
  size_t Nombre(TypeEvenementNetBase AEvenement) const {
    // std::count gives a signed difference; the cast lets the tests compare it with unsigned
    // literals such as 1u.
    return static_cast<size_t>(std::count(Evenements.begin(), Evenements.end(), AEvenement));
  }
};

class NetBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both registrations run again before each test of the process, so they have to bear being
    // repeated.
    RecenserSerialisation();
    RecenserDatabase();
    dossier = FreshFolder("netbase");
  }
  // An interlocutor the base does not own (its publication one) is switched
  // off by its owner at the end, as the application does with its own: an
  // active one keeps references to itself until then.
  void TearDown() override {
    // This runs after the test body, when its local bases are gone; the references in FActifs have
    // kept the interlocutors alive until now. Those a base has already switched off, by replacing
    // them for instance, are skipped.
    for (const RefPtr<TInterlocuteur>& i : FActifs)
      if (i->EstConnecte()) i->Activer(false);
  }
  // Each interlocutor made here is also remembered in FActifs, so that TearDown can switch it off.
  // One created directly in a test would escape that.
  RefPtr<TInterlocuteur> Interlocuteur(int32_t AFonctions) {
    RefPtr<TInterlocuteur> i = New<TInterlocuteur>(AFonctions, nullptr, nullptr, false);
    FActifs.push_back(i);
    return i;
  }
  fs::path dossier;

 private:
  std::vector<RefPtr<TInterlocuteur>> FActifs;
};

}  // namespace

TEST_F(NetBaseTest, LesEtatsNeDerangentLesTablesQuAuChangement) {
  TBaseFichierEssai b(InstanciateurEssai());
  TNetXiEssai* fiches = b->BlocFiches();
  b->InclureEtat(3);
  // Including a state already present is silent: the record compared at the end holds a single
  // "+3" for these two calls.
  b->InclureEtat(3);
  EXPECT_TRUE(b->EtatInclus(3));
  // The set is a bit mask in which state n is bit n, so state 3 alone reads 8.
  EXPECT_EQ(b->GetEtats(), 1 << 3);
  // Excluding a state that is not in the set answers false and reaches no table: no "-4" appears
  // in the final record.
  EXPECT_FALSE(b->ExclureEtat(4));
  // The answer is the last table's.
  b->BlocLiens()->ReponseExclusion = false;
  // The false answer does not keep the state in: the exclusion is recorded as "-3", and including
  // 3 again below counts as a change and gives a second "+3".
  EXPECT_FALSE(b->ExclureEtat(3));
  b->BlocLiens()->ReponseExclusion = true;
  b->InclureEtat(3);
  EXPECT_TRUE(b->ExclureEtat(3));
  // Above 31: the tables are told, the set does not change; an exclusion does nothing.
  b->InclureEtat(40);
  EXPECT_FALSE(b->ExclureEtat(40));
  // A shift wrapped to 32 bits would have turned 40 into bit 8 and left 256 here.
  EXPECT_EQ(b->GetEtats(), 0);
  EXPECT_EQ(fiches->Etats, (std::vector<std::string>{"+3", "-3", "+3", "-3", "+40"}));
}

TEST_F(NetBaseTest, LesArticlesInitiauxDesTablesAbsentes) {
  TBaseFichierEssai b(InstanciateurEssai());
  struct Cas {
    std::vector<int32_t> Etats;
    bool Attendu;
  };
  // State 17 gives yes by itself and prevails even over 8. State 7 gives yes unless 8, 16 or 18
  // accompanies it. With no state at all the answer is no.
  const Cas cas[] = {{{}, false},     {{17}, true},        {{7}, true},       {{7, 8}, false},
                     {{7, 16}, false}, {{7, 18}, false}, {{7, 8, 17}, true}};
  for (const Cas& c : cas) {
    // The same base serves all the cases, so the 32 possible bits are cleared first; otherwise the
    // 17 of the second case would still decide the following ones.
    for (int32_t e = 0; e < 32; ++e) b->ExclureEtat(e);
    for (int32_t e : c.Etats) b->InclureEtat(e);
    EXPECT_EQ(b->AvecArticlesInitiauxTablesAbsentes(), c.Attendu) << c.Etats.size();
  }
}

TEST_F(NetBaseTest, LeNomDeLaBaseSuitSonFichier) {
  TObservateurNetBase observateur;
  TBaseFichierEssai b(InstanciateurEssai());
  observateur.Abonner(b.NetBase);
  const String nom = (dossier / "une.base").u16string();
  EXPECT_TRUE(b->SetNomBase(nom, false));
  EXPECT_EQ(b->GetNomBase(), nom);
  EXPECT_EQ(b.Fichier()->GetNomFichier(), nom);
  // The file keeps its own extension.
  EXPECT_TRUE(b->SetNomBase((dossier / "une.autre").u16string(), false));
  // "une.autre" differs from the current name by its extension alone. Once the file has kept
  // ".base" the result is the name already held, so the call succeeds and the event count stays at
  // 1.
  EXPECT_EQ(b->GetNomBase(), nom);
  EXPECT_EQ(observateur.Nombre(evt_NomBaseChange), 1u);
  // A name the file refuses: false, the old name kept, no event.
  EXPECT_FALSE(b->SetNomBase((dossier / "dossier").u16string() + u"/", false));
  EXPECT_EQ(b->GetNomBase(), nom);
  EXPECT_EQ(observateur.Nombre(evt_NomBaseChange), 1u);
  // Without the file.
  EXPECT_TRUE(b->SetNomBase(u"relatif.base", true));
  EXPECT_EQ(b->GetNomBase(), String((fs::current_path() / "relatif.base").u16string()));
  EXPECT_EQ(b.Fichier()->GetNomFichier(), nom);
  EXPECT_EQ(observateur.Nombre(evt_NomBaseChange), 2u);
}

TEST_F(NetBaseTest, LesVersionsRecreentLesBlocsEtRenouvellentLIdentifiant) {
  TObservateurNetBase observateur;
  TBaseFichierEssai b(InstanciateurEssai());
  observateur.Abonner(b.NetBase);
  b->SetIdentifiantBase(u"premier");
  // The address is kept to recognise the block: finding the same one after SetVersion shows that
  // the blocks were not rebuilt.
  TCustomNetDonnee* fiches = b->GetNetDonnee(u"FICHES");
  // The same first three numbers: the blocks stay.
  b->SetVersion(TypeVersion::Create({2024, 0, 5, 9}), true);
  EXPECT_EQ(b->GetNetDonnee(u"FICHES"), fiches);
  EXPECT_EQ(b->GetVersionLue(), TypeVersion::Create({2024, 0, 5, 9}));
  EXPECT_NE(b->GetConvertisseurs(), nullptr);
  // Another third number: new blocks, the same identifier.
  b->SetVersion(TypeVersion::Create({2024, 0, 6, 0}), false);
  // Presence and count are checked, not a different address: the allocator may give a new block
  // the place of the old one. From here on the pointer in fiches must no longer be used.
  EXPECT_NE(b->GetNetDonnee(u"FICHES"), nullptr);
  EXPECT_EQ(b->GetNombreNetDonnees(), 3);
  EXPECT_EQ(b->GetIdentifiantBase(), u"premier");
  // A later year: a new identifier.
  b->SetVersion(TypeVersion::Create({2025, 0, 1, 0}), false);
  EXPECT_NE(b->GetIdentifiantBase(), u"premier");
  EXPECT_EQ(b->GetIdentifiantBase().size(), 38u);
  // The observer has listened since before SetIdentifiantBase, so a count of 1 shows that neither
  // setting the identifier by hand nor the change to 2024.0.6 raises this event; only the renewal
  // for 2025 does.
  EXPECT_EQ(observateur.Nombre(evt_ChangementIdentifiantBase), 1u);
  // The empty version forgets every block.
  b->SetVersion(TypeVersion(), true);
  EXPECT_EQ(b->GetNombreNetDonnees(), 0);
  EXPECT_TRUE(b->GetVersionLue().EstVide());

  RefPtr<TInstanciateurBaseEssai> conserve = InstanciateurEssai();
  // The option is set on the instantiator before the base is built from it. With it even a later
  // year, 2026 here, leaves the identifier as it was.
  conserve->Options = TNetBase::kOptionIdentifiantConserve;
  TBaseFichierEssai c(conserve);
  c->SetIdentifiantBase(u"garde");
  c->SetVersion(TypeVersion::Create({2026, 0, 0, 0}), false);
  EXPECT_EQ(c->GetIdentifiantBase(), u"garde");
  // The identifier reads empty while the base is written into a stream.
  c->InclureEtat(kEtatNetBaseEcritureFlux);
  EXPECT_EQ(c->GetIdentifiantBase(), u"");
}

TEST_F(NetBaseTest, UnBlocDUneVersionUlterieureNEstPasCreeEtSaTableGardeSesIdents) {
  RefPtr<TInstanciateurBaseEssai> instanciateur = InstanciateurEssai();
  // The version has to be set before the base is built, since the blocks are decided then.
  // 2024.0.0 is too early for each of the three blocks, so none is created.
  instanciateur->Version = TypeVersion::Create({2024, 0, 0, 9});
  TBaseFichierEssai b(instanciateur);
  EXPECT_EQ(b->GetNombreNetDonnees(), 0);
  // A table without its block still has a persistence, of a class whose part is to go on giving
  // identifiers; the article created below therefore receives an Ident other than 0.
  EXPECT_TRUE(dynamic_cast<TPersistanceBidonPourIdentsAuto*>(b.Base->Fiches->GetPersistance().get()));
  TypeFicheEssai f = Fiche(u"sans bloc");
  EXPECT_NE(b.Base->Fiches->CreerArticle(f), 0u);
  EXPECT_NE(b.Base->Fiches->GetArticle(b.Base->Fiches->GetNumeros()[0]).Ident, 0u);
}

TEST_F(NetBaseTest, LesSimulationsSuspendentLaPublication) {
  TBaseFichierEssai b(InstanciateurEssai());
  RefPtr<TInterlocuteur> propre = Interlocuteur(4);
  RefPtr<TInterlocuteur> publication = Interlocuteur(4);
  // With no publication interlocutor the base publishes through its own. Once one is set, it takes
  // precedence.
  b->SetInterlocuteur(propre.get());
  EXPECT_EQ(b->InterlocuteurPublie().get(), static_cast<IInterlocuteur*>(propre.get()));
  b->SetInterlocuteurPublication(publication.get());
  EXPECT_EQ(b->InterlocuteurPublie().get(), static_cast<IInterlocuteur*>(publication.get()));
  // Simulations nest: two starts and one end leave one running, so the own interlocutor is still
  // the published one. The second end brings the publication interlocutor back.
  b->DebutSimulation();
  b->DebutSimulation();
  b->FinSimulation();
  EXPECT_EQ(b->InterlocuteurPublie().get(), static_cast<IInterlocuteur*>(propre.get()));
  b->FinSimulation();
  EXPECT_EQ(b->InterlocuteurPublie().get(), static_cast<IInterlocuteur*>(publication.get()));
  // An end without a start changes nothing: the publication interlocutor remains the published
  // one.
  b->FinSimulation();
  EXPECT_EQ(b->InterlocuteurPublie().get(), static_cast<IInterlocuteur*>(publication.get()));
  // Replacing the own interlocutor switches the old one off.
  RefPtr<TInterlocuteur> autre = Interlocuteur(4);
  b->SetInterlocuteur(autre.get());
  EXPECT_FALSE(propre->EstConnecte());
  b->SetInterlocuteur(nullptr);
  b->SetInterlocuteurPublication(nullptr);
  EXPECT_EQ(b->InterlocuteurPublie(), nullptr);
}

TEST_F(NetBaseTest, LeFiltreNeLaissePasserLesCommandesQueVersLesCiblesListees) {
  TBaseFichierEssai b(InstanciateurEssai());
  RefPtr<TInterlocuteur> propre = Interlocuteur(4);
  b->SetInterlocuteur(propre.get());
  const GUID a = NewGUID(), c = NewGUID(), absent = NewGUID();
  b->AjouterCible(c);
  b->AjouterCible(a);
  // Adding the same target twice keeps it once, and the list is sorted whatever the order of the
  // calls. These two properties give the size of 2 below.
  b->AjouterCible(a);
  EXPECT_TRUE(std::is_sorted(b->Cibles().begin(), b->Cibles().end()));
  EXPECT_EQ(b->Cibles().size(), 2u);
  // The filter is not reached through the base but through the subscribers of the interlocutor,
  // where SetInterlocuteur placed it. Calls on this broadcaster arrive at it as those of a real
  // sending would.
  RefPtr<IAbonneInterlocuteur> filtre = propre->GetAbonnes()->Diffuseur<IAbonneInterlocuteur>();
  // The permission goes in with the value "avant" and comes back as the filter leaves it, which
  // tells a refusal by the filter from one that was already there.
  const auto autorise = [&](const GUID& cible, int32_t autorisations, bool avant) {
    bool permis = avant;
    filtre->SurEnvoiNotification(RefPtr<IInterlocuteur>(propre.get()), cible, autorisations, permis);
    return permis;
  };
  EXPECT_TRUE(autorise(a, kAutorisationNotificationCommandes, true));
  // One command bit is enough for the target to be looked up: an unlisted target is refused even
  // though 0x10 is also present. With 0x10 alone, on the next line, the list plays no part.
  EXPECT_FALSE(autorise(absent, kAutorisationNotificationCommandes | 0x10, true));
  EXPECT_TRUE(autorise(absent, 0x10, true));
  // The filter can withdraw a permission but never grants one: a listed target stays refused if it
  // was refused before.
  EXPECT_FALSE(autorise(a, kAutorisationNotificationCommandes, false));
  // A disappearing identifier leaves the list; an absent one changes nothing.
  filtre->SurSuppressionIdentifiantImage(a);
  filtre->SurSuppressionIdentifiantImage(absent);
  EXPECT_EQ(b->Cibles(), std::vector<GUID>{c});
  EXPECT_FALSE(autorise(a, kAutorisationNotificationCommandes, true));
  b->SupprimerCible(c);
  EXPECT_FALSE(autorise(c, kAutorisationNotificationCommandes, true));
  b->SetInterlocuteur(nullptr);
  // Taking the interlocutor away from the base also unsubscribes the filter, so no subscriber is
  // left on it.
  EXPECT_EQ(propre->GetAbonnes()->GetNombreAbonnes(), 0);
}

TEST_F(NetBaseTest, LeContexteResoutLesBlocsPuisSesPropresNoms) {
  RefPtr<TContexteSerialisation> jeton = New<TContexteSerialisation>();
  // Replaces only the creation of the context, to hand it a token. The instantiator keeps its own
  // reference to the token and passes it on whenever a context is requested.
  struct TInstanciateurJeton : TInstanciateurBaseEssai {
    TInstanciateurJeton(RefPtr<IInterface> AJeton)
        : TInstanciateurBaseEssai(RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(New<TEchangeSecretDeTest>())),
          Jeton(std::move(AJeton)) {}
    RefPtr<IContexteSerialisation> CreerContexteSerialisation(TNetBase* ANetBase) override {
      return New<TContexteSerialisationNetBase>(Jeton, ANetBase);
    }
    RefPtr<IInterface> Jeton;
  };
  TBaseFichierEssai b(New<TInstanciateurJeton>(jeton->InterfaceDeBase()));
  RefPtr<IContexteSerialisation> contexte = b->GetContexteSerialisation();
  EXPECT_EQ(contexte->GetObjet(u"FICHES"), b->GetNetDonnee(u"FICHES"));
  EXPECT_EQ(contexte->GetObjet(u"NetBase"), b.NetBase);
  EXPECT_EQ(contexte->GetObjet(u"BaseXi"), b.Base);
  // Interfaces are looked up apart from objects. The token comes back as the very pointer given to
  // the instantiator, hence the comparison with InterfaceDeBase().
  EXPECT_EQ(contexte->GetInterface(u"MemorisationJetonLogin").get(), jeton->InterfaceDeBase());
  TObjetInterfacable* objet = nullptr;
  // A name that is neither a block nor one of the context's own gives false, so a caller can probe
  // for it.
  EXPECT_FALSE(contexte->TryGetObjet(u"AUCUN", objet));
}

TEST_F(NetBaseTest, FermerEtLibererLaBase) {
  const fs::path chemin = dossier / "fermee.base";
  TObservateurNetBase observateur;
  TBaseFichierEssai b(InstanciateurEssai());
  observateur.Abonner(b.NetBase);
  ASSERT_TRUE(b->SetNomBase(chemin.u16string(), false));
  CreerFiche(b.Base->Fiches, u"Alpha");
  // Nothing has been read from a file, so the loaded state is set by hand for the closing to have
  // it to remove.
  b->InclureEtat(kEtatNetBaseChargee);
  EXPECT_TRUE(b->EstChargee());
  // Drops the events of the preparation, such as the name change, so that the comparison covers
  // the closing alone.
  observateur.Evenements.clear();
  b->Fermer(true, 0, 0, 0, nullptr);
  // The order is part of the contract: the changes of loading and of name fall between the event
  // before closing and the one after it.
  EXPECT_EQ(observateur.Evenements, (std::vector<TypeEvenementNetBase>{evt_AvantFermetureBase, evt_ChargementBaseChange,
                                                                      evt_NomBaseChange, evt_ApresFermetureBase}));
  EXPECT_FALSE(b->EstChargee());
  EXPECT_EQ(b->GetNomBase(), u"");
  EXPECT_EQ(b.Base->Fiches->GetNombre(), 0);
  EXPECT_EQ(b.Base->EtatChargement(), 0);
  // Destruction: its event, the tables left without their blocks.
  observateur.Evenements.clear();
  b.NetBase->Liberer();
  // The address is stale after Liberer, so it is cleared before b itself goes out of scope.
  b.NetBase = nullptr;
  EXPECT_EQ(observateur.Evenements, std::vector<TypeEvenementNetBase>{evt_DestructionBase});
  // The tables belong to b.Base and survive the net base; their persistence must be null, or they
  // would still point to destroyed blocks.
  EXPECT_EQ(b.Base->Fiches->GetPersistance(), nullptr);
}

TEST_F(NetBaseTest, UneBaseSansIndicateurNeSeRetrogradePasEnBaseClient) {
  TBaseFichierEssai b(InstanciateurEssai());
  ASSERT_TRUE(b->SetNomBase((dossier / "retro.base").u16string(), false));
  b.Fichier()->Creer(2);
  try {
    b.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 1.0, false, false, false, nullptr, false);
    // Reached only if the write returns. It records the failure without leaving the test, so the
    // file size is still checked.
    ADD_FAILURE() << "écriture acceptée";
  } catch (const EExceptionEcritureFichier& e) {
    // The reason is searched for in the full text of the result, with its nested messages joined
    // by " | ", as it may be surrounded by others.
    const String texte = TexteResultatComplet(e.Resultat().get(), false, u" | ");
    EXPECT_NE(texte.find(LoadResString(SRetrogradationImpossible)), String::npos) << ToUtf8(texte);
  }
  // The file is as it was: empty.
  EXPECT_EQ(fs::file_size(dossier / "retro.base"), 0u);
  // The same check can be called without writing. It refuses until the header indicator is set,
  // and then passes.
  EXPECT_THROW(b->VerifierRetrogradation(), Exception);
  b->SetIndicateurEntete0(true);
  EXPECT_NO_THROW(b->VerifierRetrogradation());
}

TEST_F(NetBaseTest, LaProductionDeCommandesEtLaDiffusion) {
  struct TObservateurDiffusion : TAvecInterfaces<TObjetInterfacable, IObservateurDiffusionCommandes> {
    TObservateurDiffusion() : TAvecInterfaces(true) {}
    void SurDiffusionCommandes(TNetBase*, int32_t AValeur1, int32_t AValeur2) override {
      Appels.push_back({AValeur1, AValeur2});
    }
    std::vector<std::pair<int32_t, int32_t>> Appels;
  };
  TBaseFichierEssai locale(InstanciateurEssai());
  EXPECT_FALSE(locale->SansProductionCommandes());
  // A base built with 1 as second argument produces no commands, until the state included below
  // lifts this.
  TBaseFichierEssai copie(InstanciateurEssai(), 1);
  EXPECT_TRUE(copie->SansProductionCommandes());
  copie->InclureEtat(kEtatNetBaseProductionCommandes);
  EXPECT_FALSE(copie->SansProductionCommandes());

  RefPtr<TObservateurDiffusion> observateur = New<TObservateurDiffusion>();
  locale->SetObservateurDiffusion(observateur.get());
  locale->SetDiffusionCommandes(true, 3, 4);
  locale->SetDiffusionCommandes(true, 5, 6);
  locale->SetDiffusionCommandes(false, 7, 8);
  // Only the passage from off to on is notified: (3, 4) switches it on, (5, 6) finds it already
  // on, and (7, 8) switches it off without a call.
  EXPECT_EQ(observateur->Appels, (std::vector<std::pair<int32_t, int32_t>>{{3, 4}}));
  EXPECT_FALSE(locale->GetDiffusionCommandes());
  EXPECT_FALSE(locale->GetAvecEcrivainDirect());
}

TEST_F(NetBaseTest, LesFournisseursDeFluxPrennentLaPlaceDuFichierLeTempsDUneLecture) {
  const fs::path chemin = dossier / "flux.base";
  std::vector<uint8_t> contenu;
  {
    // The scope ends the writing base before the others open the same path; only the bytes in
    // contenu and the file itself remain.
    TBaseFichierEssai b(InstanciateurEssai());
    ASSERT_TRUE(b->SetNomBase(chemin.u16string(), false));
    b.Fichier()->Creer(2);
    CreerFiche(b.Base->Fiches, u"Alpha", 1);
    CreerFiche(b.Base->Fiches, u"Bêta", 2);
    ASSERT_EQ(b.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true), nullptr);
    contenu = OctetsFichier(chemin);
  }
  // The order is fixed: the provider puts its stream in place of the file's, the read uses it,
  // then the file gets its own back. A null result means the read had nothing to report.
  const auto lire = [](TBaseFichierEssai& l, IFournisseurFluxLecture* fournisseur) {
    fournisseur->PreparerFichier(l.Fichier());
    RefPtr<IResultat> r = l.Fichier()->Lire(0, nullptr, nullptr);
    fournisseur->RestaurerFichier(l.Fichier());
    return r;
  };
  {
    // The locked file: copied whole; not open, refused.
    TBaseFichierEssai l(InstanciateurEssai());
    ASSERT_TRUE(l->SetNomBase(chemin.u16string(), false));
    RefPtr<TFournisseurFluxLectureFichiersVerrouilles> verrouilles = New<TFournisseurFluxLectureFichiersVerrouilles>();
    // The refusal must also leave nothing half prepared: the file still has no network file
    // afterwards.
    EXPECT_EQ(MessageLeve([&] { verrouilles->PreparerFichier(l.Fichier()); }), u"Fichier " + String(chemin.u16string()) + u" non verrouillé");
    EXPECT_EQ(l.Fichier()->GetFichierReseau(), nullptr);
    ASSERT_EQ(l.Fichier()->Ouvrir(1, false), nullptr);
    TFichierReseau* propre = l.Fichier()->GetFichierReseau();
    EXPECT_EQ(lire(l, verrouilles.get()), nullptr);
    // The same object, not merely an equivalent one, must be back: the file opened above keeps its
    // handle through the read.
    EXPECT_EQ(l.Fichier()->GetFichierReseau(), propre);
    EXPECT_EQ(l.Base->Fiches->GetNombre(), 2);
  }
  {
    // A base embedded in a larger stream.
    TFluxMemoire agglomere;
    TBinaryFormatter f(TEncoding::UTF8(), &agglomere, false);
    f.EcrireString(u"avant");
    TFluxMemoire base(contenu);
    f.EcrireFlux(base);
    f.EcrireString(u"après");
    agglomere.SetPosition(0);
    String texte;
    // The leading string has to be consumed first, so that the formatter stands at the embedded
    // base when the provider takes over.
    f.LireString(texte);
    TBaseFichierEssai l(InstanciateurEssai());
    RefPtr<TFournisseurFluxLectureFluxAgglomere> fournisseur =
        New<TFournisseurFluxLectureFluxAgglomere>(RefPtr<IBinaryFormatter>(f.CommeIBinaryFormatter()));
    EXPECT_EQ(lire(l, fournisseur.get()), nullptr);
    EXPECT_EQ(l.Base->Fiches->GetNombre(), 2);
    // Reading the trailing string correctly shows that the provider left the formatter exactly at
    // the end of the embedded base, neither short of it nor beyond.
    f.LireString(texte);
    EXPECT_EQ(texte, u"après");
  }
  {
    // A raw memory stream: read in place, left at the end of the read.
    TFluxMemoire brut(contenu);
    // The base starts at 0, so a read from 7 would miss its beginning. Finding both cards shows
    // that the position on entry is not used.
    brut.SetPosition(7);
    TBinaryFormatter f(TEncoding::UTF8(), &brut, false);
    TBaseFichierEssai l(InstanciateurEssai());
    RefPtr<TFournisseurFluxLectureFluxMemoireBrut> fournisseur =
        New<TFournisseurFluxLectureFluxMemoireBrut>(RefPtr<IFormatter>(f.CommeIFormatter()));
    EXPECT_EQ(lire(l, fournisseur.get()), nullptr);
    EXPECT_EQ(l.Base->Fiches->GetNombre(), 2);
    EXPECT_EQ(brut.Position(), brut.Size());
    EXPECT_EQ(l.Fichier()->GetFichierReseau(), nullptr);
  }
}
