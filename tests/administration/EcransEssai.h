// The screens of the administration suites: a scripted IEcransAdministration
// (published in the extension dictionary), the console lock and a tab
// control that record what the model asked of them, and the base of the
// suites' fixtures (registrations, the deferred treatments, a wait that runs
// the services as the main loop does).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "administration/InitialisationAdministration.h"
#include "administration/entities/CollectionAffichage.h"
#include "administration/entities/EntiteAdministrable.h"
#include "administration/entities/I_EcransAdministration.h"
#include "application/services/TraitementDiffere.h"
#include "application/winservices/ImplParametresServiceNT.h"
#include "application/settings/OptionsDynamiques.h"
#include "communication/InitialisationCommunication.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/ServicesApplication.h"
#include "serialisation/Serialisation.h"
#include "tests/administration/I_ServiceControleServeurEssai.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "userbase/InitialisationUserbase.h"

namespace nvtest {

// One recorded box. AfficherMessageSimpleAvecDelai fills it by position, with the HTML flag before
// the delay although its own parameters come the other way round, so reordering these fields would
// break that call.
struct TypeMessageAffiche {
  String Texte, Titre;
  bool Html = false;
  int32_t Delai = 0;
};

// A progress window without a display: it keeps the caption, position and shown state for the test
// to inspect. It never reports an interruption, so a treatment that polls for one is not stopped
// by it.
class TProgressionEssai : public TAvecInterfaces<TObjetInterfacable, IProgression> {
 public:
  explicit TProgressionEssai(String ACaption) : TAvecInterfaces(true), Caption(std::move(ACaption)) {}
  bool EstInterrompue() override { return false; }
  void NettoyerInterruption() override {}
  void SetTitre(const String& ATexte) override { Caption = ATexte; }
  void SetTexteInfo(const String&) override {}
  int32_t GetValeur() override { return Valeur; }
  void SetValeur(int32_t AValeur) override { Valeur = AValeur; }
  // The bounds are reported as 0 to 100 whatever the model sets, and they do not limit the
  // position: advancing by 20 from 90 gives 110.
  int32_t GetValeurMin() override { return 0; }
  void SetValeurMin(int32_t) override {}
  int32_t GetValeurMax() override { return 100; }
  void SetValeurMax(int32_t) override {}
  void Avancer(int32_t APas) override { Valeur += APas; }
  TNVPatienceOptions GetOptions() override { return {}; }
  void SetOptions(TNVPatienceOptions) override {}
  bool EstAffichee() override { return Affichee; }
  TRectEcran GetScreenRect() override { return {}; }
  void Afficher() override { Affichee = true; }
  void Masquer() override { Affichee = false; }
  String Caption;
  int32_t Valeur = 0;
  bool Affichee = false;
};

// Answers come from fields the test fills beforehand, and requests are recorded in lists for it to
// check afterwards. Queued answers are used up one per prompt, and an empty queue acts like a user
// who cancels. The optional callbacks let a test act while the model is still inside a call.
class TEcransEssai : public TAvecInterfaces<TObjetInterfacable, IEcransAdministration> {
 public:
  TEcransEssai() : TAvecInterfaces(true) {}

  // Shares its list with AfficherMessage, so the order between the two kinds is kept; the second
  // argument is dropped.
  void AfficherInformation(const String& ATexte, const String&) override { Informations.push_back(ATexte); }
  void AfficherMessage(const String& ATexte) override { Informations.push_back(ATexte); }
  int32_t AfficherMessageSimpleAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai, int32_t, int32_t,
                                         int32_t, int32_t, bool AFormatHTML) override {
    // A box closes before the next one opens: none may be open now.
    EXPECT_FALSE(BoiteOuverte) << "deux boîtes ouvertes à la fois";
    // Stays raised while PendantBoite runs, so a box opened from that callback fails the
    // expectation above. The failure does not stop the test, and the inner box is still recorded.
    BoiteOuverte = true;
    // Recorded before the callback, which can therefore look at the box it is running in through
    // Messages.back().
    Messages.push_back({ATexte, ATitre, AFormatHTML, ADelai});
    if (PendantBoite) PendantBoite();
    BoiteOuverte = false;
    // Read after the callback, so PendantBoite can still choose the answer to the box in progress.
    return ReponseBoites;
  }
  bool SaisirLogin(const String& ACaption, const TypeLoginChiffre& ALoginPropose, TypeLoginChiffre& ALogin,
                   TypeMotDePasseChiffre& AMotDePasse) override {
    // The caption and proposed login are kept before the queue is looked at, so a cancelled prompt
    // leaves its trace too.
    CaptionsLogin.push_back(ACaption);
    LoginsProposes.push_back(ALoginPropose.GetValeur());
    if (Saisies.empty()) return false;
    // The pair is copied, not bound by reference: pop_front destroys the front element before the
    // two strings are used.
    const auto [login, motDePasse] = Saisies.front();
    Saisies.pop_front();
    ALogin = TypeLoginChiffre::Create(login);
    AMotDePasse = TypeMotDePasseChiffre::Create(motDePasse);
    return true;
  }
  bool SaisirLibellesServeur(String& ANom, String& ADescriptif) override {
    ++DemandesLibelles;
    // Unlike the queued logins, this answer is not used up: it serves again at the next request,
    // and DemandesLibelles tells how often it was asked for.
    if (!LibellesSaisis) return false;
    ANom = LibellesSaisis->first;
    ADescriptif = LibellesSaisis->second;
    return true;
  }
  bool SaisirPremierSuperAdministrateur(const String& ATitre, const String&, int32_t ATailleMin,
                                        TypeOptionsGenerationMotDePasse, IInformationApplication*, String& ANom,
                                        String& APrenom, TypeLoginChiffre& ALogin,
                                        TypeMotDePasseChiffre& AMotDePasse) override {
    TitresSuperAdministrateur.push_back(ATitre);
    // Holds the minimum length of the latest request. It is not applied to the scripted password,
    // so a test can supply a shorter one.
    TailleMinSuperAdministrateur = ATailleMin;
    if (SuperAdministrateurs.empty()) return false;
    const auto [login, motDePasse] = SuperAdministrateurs.front();
    SuperAdministrateurs.pop_front();
    // The names are fixed; the script supplies just the login and password.
    ANom = u"Martin";
    APrenom = u"Claire";
    ALogin = TypeLoginChiffre::Create(login);
    AMotDePasse = TypeMotDePasseChiffre::Create(motDePasse);
    return true;
  }
  bool EditerOptions(const std::vector<TOptionsWrapper*>& AWrappers, const String& ATitre,
                     std::vector<String>& AASauvegarder, std::vector<String>& AASupprimer) override {
    TitresOptions.push_back(ATitre);
    // Without an Editeur the edit counts as cancelled and both output lists stay as they came.
    // With one, the callback fills them and its result is returned.
    return Editeur ? Editeur(AWrappers, AASauvegarder, AASupprimer) : false;
  }
  bool FenetrePrincipaleMinimisee() override { return Minimisee; }
  void TerminerApplication() override { ++Terminaisons; }
  RefPtr<IProgression> CreerProgression(TNVPatienceOptions, const String& ACaption) override {
    // A reference is kept here so that the test can read the final position and caption after the
    // model has released its own.
    Progressions.push_back(New<TProgressionEssai>(ACaption));
    return RefPtr<IProgression>(Progressions.back().get());
  }
  bool AttenteEnCours() override { return false; }
  bool DemarrerServiceWindows(const String& AIdentifiant) override {
    ServicesDemarres.push_back(AIdentifiant);
    return true;
  }
  bool ArreterServiceWindows(const String& AIdentifiant) override {
    ServicesArretes.push_back(AIdentifiant);
    return true;
  }
  bool InstallerServiceWindows(const String& AIdentifiant, const String& ACheminExecutable) override {
    ServicesInstalles.push_back({AIdentifiant, ACheminExecutable});
    // Runs once the request is recorded but before success is returned, so a test can change the
    // service's state before the model carries on.
    if (PendantInstallation) PendantInstallation(AIdentifiant);
    return true;
  }
  bool CreerServiceWindows(IParametresServicesNT* AParametres) override {
    // Null parameters still leave an entry, an empty identifier, and are answered with a failure.
    ServicesCrees.push_back(AParametres ? AParametres->GetIdentifiant() : String());
    return AParametres != nullptr;
  }
  bool SupprimerServiceWindows(const String& AIdentifiant) override {
    ServicesSupprimes.push_back(AIdentifiant);
    return true;
  }
  std::vector<std::pair<String, String>> ServicesInstalles;  // identifier, executable
  std::vector<String> ServicesSupprimes;
  std::vector<String> ServicesCrees;  // by identifier
  std::function<void(const String&)> PendantInstallation;
  int32_t DemandesLibelles = 0;

  std::deque<std::pair<String, String>> Saisies;  // login, password
  std::vector<String> LoginsProposes;
  std::vector<String> CaptionsLogin;
  std::deque<std::pair<String, String>> SuperAdministrateurs;  // login, password
  std::vector<String> TitresSuperAdministrateur;
  int32_t TailleMinSuperAdministrateur = 0;
  std::vector<String> Informations;
  std::vector<TypeMessageAffiche> Messages;
  // No value means the user cancels; otherwise the pair is the name, then the description.
  std::optional<std::pair<String, String>> LibellesSaisis;
  std::vector<String> ServicesDemarres, ServicesArretes;
  std::function<void()> PendantBoite;
  std::function<bool(const std::vector<TOptionsWrapper*>&, std::vector<String>&, std::vector<String>&)> Editeur;
  std::vector<String> TitresOptions;
  std::vector<RefPtr<TProgressionEssai>> Progressions;
  bool BoiteOuverte = false;
  bool Minimisee = false;
  int Terminaisons = 0;
  // The answer given to each box until the test, or PendantBoite, changes it.
  int32_t ReponseBoites = 1;
};

// Records lock requests by the route they take. SetVerrouille counts changes of state, whereas
// AppliquerVerrouille counts calls. As the lock starts closed, SetVerrouille with true, false,
// false leaves Changements at 1.
class TVerrouEssai : public TAvecInterfaces<TObjetInterfacable, IVerrouillageAdministrationAuthentification,
                                            IVerrouillageAdminAS> {
 public:
  TVerrouEssai() : TAvecInterfaces(true) {}
  void SetVerrouille(bool AVerrouille) override {
    if (AVerrouille != Verrouille) ++Changements;
    Verrouille = AVerrouille;
  }
  void AppliquerVerrouille(bool AVerrouille) override {
    Verrouille = AVerrouille;
    ++Applications;
  }
  // As the console's lock: that entity takes the state, and so does this
  // lock's (the tests hold one entity); every call is kept.
  void VerrouillerEntite(IEntiteVerrouillable* AEntite, bool AVerrouiller) override {
    Connexions.push_back(AVerrouiller);
    // A null entity is accepted: the call is then recorded and changes this lock's state alone.
    // Changements and Applications do not move on this route.
    if (AEntite) AEntite->SetVerrouille(AVerrouiller);
    Verrouille = AVerrouiller;
  }
  bool Verrouille = true;
  int Changements = 0, Applications = 0;
  std::vector<bool> Connexions;
};

// Keeps the identifiers of the tabs shown, in call order and with repeats. A rebuild is merely
// counted: the collection passed is not read.
class TControleAffichageEssai : public TAvecInterfaces<TObjetInterfacable, IControleAffichageEntite> {
 public:
  TControleAffichageEssai() : TAvecInterfaces(true) {}
  void AfficherOnglet(const String& AIdentifiant, bool) override { OngletsAffiches.push_back(AIdentifiant); }
  void Activer(bool AActif) override { Actif = AActif; }
  void ReconstruireOnglets(TCollectionAffichage*) override { ++Reconstructions; }
  std::vector<String> OngletsAffiches;
  bool Actif = true;
  int Reconstructions = 0;
};

// Registrations, screens, deferred treatments and a wait for the suites.
class TAdministrationEssai : public ::testing::Test {
 protected:
  // GoogleTest runs this before each test, so the registrations are repeated in the same process.
  // The screens, lock, treatments and wait are new objects, so what one test recorded does not
  // reach the next.
  void SetUp() override {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserUserbase();
    RecenserAdministration();
    RecenserInterfaceDistante<IServiceControleServeurEssai>();
    TServicesApplication::OuvrirDeclencheurBouclePrincipale();
    Ecrans = New<TEcransEssai>();
    // The model finds the screens through this dictionary by interface identifier. The cast
    // selects the IEcransAdministration part of the object, which need not share the address of
    // the object itself.
    TSingletonDictionnaireExtensions::AjouterExtensions({IEcransAdministration::IID},
                                                        static_cast<IEcransAdministration*>(Ecrans.get()));
    Verrou = New<TVerrouEssai>();
    Traitements = New<TGestionTraitementDiffere>();
    Attente = RefPtr<TAttenteServicesEssai>(new TAttenteServicesEssai);
  }
  void TearDown() override {
    // The dictionary outlives the fixture, so the entry is withdrawn here; otherwise later lookups
    // would still find this test's screens. A derived fixture that overrides TearDown must call
    // this one.
    TSingletonDictionnaireExtensions::SupprimerExtension(IEcransAdministration::IID);
    // Emptied explicitly before the reference is dropped, while the screens, lock and wait still
    // exist; the fixture's members are destroyed only after TearDown.
    Traitements->Vider();
    Traitements = nullptr;
  }
  // Runs the services until `fin` holds (at most `delai` ms).
  bool Attendre(const std::function<bool()>& fin, int64_t delai = 60000) {
    // Patienter goes through the same function with a condition that never holds, so there the
    // delay decides when it ends.
    return AttendreServices(Attente.get(), fin, delai);
  }
  // Lets the services run for `delai` ms.
  void Patienter(int64_t delai) { AttendreServices(Attente.get(), [] { return false; }, delai); }

  RefPtr<TEcransEssai> Ecrans;
  RefPtr<TVerrouEssai> Verrou;
  RefPtr<TGestionTraitementDiffere> Traitements;
  RefPtr<TAttenteServicesEssai> Attente;
};

}  // namespace nvtest
