// What the server bar's tests share: a real set of administered servers in
// its local mode (the file of local servers written as the servers write
// it; their pipes are absent, so they never connect), whose entities are the
// administration suites' test entities with a state the test sets, an
// optional root entity, and a subscriber that notes the changes of the
// active entity.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "administration/InitialisationAdministration.h"
#include "administration/discovery/GestionServeursAdministres.h"
#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "communication/InitialisationCommunication.h"
#include "console/main/ControleServeurAdministrable.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/NVPath.h"
#include "foundation/system/ServicesApplication.h"
#include "serialisation/Serialisation.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "tests/drawing/images/CacheImagesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "userbase/InitialisationUserbase.h"

namespace essai_barre {

inline const TypeVersion kVersionConsoleBarre = TypeVersion::Create({2024, 0, 5, 0});

class TMiseAJourBarreEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMiseAJourConsole> {
 public:
  TMiseAJourBarreEssai() : TAvecInterfaces(true) {}
  TypeVersion GetVersionEnregistree() override { return {}; }
  void SetVersionEnregistree(const TypeVersion&) override {}
  TypeVersion GetVersionConsole() override { return kVersionConsoleBarre; }
  void DemanderMiseAJour(const TypeVersion&, bool, bool) override {}
};

class TVerrouBarreEssai : public TAvecInterfaces<TObjetInterfacable, IVerrouillageAdministrationAuthentification> {
 public:
  TVerrouBarreEssai() : TAvecInterfaces(true) {}
  void SetVerrouille(bool) override {}
  void AppliquerVerrouille(bool) override {}
};

// The screens the set and its entities ask: boxes answered Yes, nothing typed.
class TEcransBarreEssai : public TAvecInterfaces<TObjetInterfacable, IEcransAdministration> {
 public:
  TEcransBarreEssai() : TAvecInterfaces(true) {}
  void AfficherInformation(const String& ATexte, const String&) override { Messages.push_back(ATexte); }
  void AfficherMessage(const String& ATexte) override { Messages.push_back(ATexte); }
  int32_t AfficherMessageSimpleAvecDelai(const String& ATexte, const String&, int32_t, int32_t, int32_t, int32_t,
                                         int32_t, bool) override {
    Messages.push_back(ATexte);
    return kReponseOui;
  }
  // The logins typed, in turn; none left is "Annuler". `PendantLogin`
  // looks at the screens while the box would show.
  bool SaisirLogin(const String&, const TypeLoginChiffre&, TypeLoginChiffre& ALogin,
                   TypeMotDePasseChiffre& AMotDePasse) override {
    ++DemandesLogin;
    if (PendantLogin) PendantLogin();
    if (Saisies.empty()) return false;
    ALogin = TypeLoginChiffre::Create(Saisies.front().first);
    AMotDePasse = TypeMotDePasseChiffre::Create(Saisies.front().second);
    Saisies.erase(Saisies.begin());
    return true;
  }
  bool SaisirLibellesServeur(String&, String&) override { return false; }
  bool SaisirPremierSuperAdministrateur(const String&, const String&, int32_t, TypeOptionsGenerationMotDePasse,
                                        IInformationApplication*, String&, String&, TypeLoginChiffre&,
                                        TypeMotDePasseChiffre&) override {
    return false;
  }
  bool EditerOptions(const std::vector<TOptionsWrapper*>&, const String&, std::vector<String>&,
                     std::vector<String>&) override {
    return false;
  }
  bool FenetrePrincipaleMinimisee() override { return false; }
  void TerminerApplication() override {}
  RefPtr<IProgression> CreerProgression(TNVPatienceOptions, const String&) override { return nullptr; }
  bool AttenteEnCours() override { return false; }
  bool DemarrerServiceWindows(const String&) override { return false; }
  bool ArreterServiceWindows(const String&) override { return false; }
  bool InstallerServiceWindows(const String&, const String&) override { return false; }
  bool CreerServiceWindows(IParametresServicesNT*) override { return false; }
  bool SupprimerServiceWindows(const String&) override { return true; }
  std::vector<String> Messages;
  std::vector<std::pair<String, String>> Saisies;
  int DemandesLogin = 0;
  std::function<void()> PendantLogin;
};

// A test entity whose state is the test's when it sets one (its connection
// is what would give it otherwise).
class TEntiteBarreEssai : public nvtest::TEntiteEssai {
 public:
  using nvtest::TEntiteEssai::TEntiteEssai;
  uint8_t GetEtat() override {
    if (EtatForce < 0) return nvtest::TEntiteEssai::GetEtat();
    return static_cast<uint8_t>(EtatForce);
  }
  // A state the test set stands for the connection that would give it: a
  // server stopped or in service is connected.
  bool EstConnecte() override {
    if (EtatForce < 0) return nvtest::TEntiteEssai::EstConnecte();
    return EtatForce >= kEtatArrete;
  }
  // Sets the state and tells the subscribers, as the connection does.
  void ChangerEtat(int AEtat) {
    EtatForce = AEtat;
    NotifierChangementEtat();
  }
  int EtatForce = -1;
};

class TFabriqueBarreEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurGestionServeurAdministre> {
 public:
  TFabriqueBarreEssai(RefPtr<IInformationApplication> AConsole,
                      RefPtr<IVerrouillageAdministrationAuthentification> AVerrou,
                      RefPtr<IGestionTraitementDiffere> ATraitements, RefPtr<IAttente> AAttente)
      : TAvecInterfaces(true),
        FConsole(std::move(AConsole)),
        FVerrou(std::move(AVerrou)),
        FTraitements(std::move(ATraitements)),
        FAttente(std::move(AAttente)) {}
  TGestionServeurAdministreSignale* Creer(const RefPtr<IInstanciateurPointDAttache>& AInstanciateur,
                                          const String& AIdentifiant) override {
    auto* entite = NewObject<TEntiteBarreEssai>(AInstanciateur, AIdentifiant, FVerrou, FTraitements, FConsole,
                                                RefPtr<IGestionMiseAJourConsole>(New<TMiseAJourBarreEssai>()), false,
                                                u"IconeServeurBarre", u"IconeServeurBarre64", GANV_ServiceWeb,
                                                FAttente);
    if (ApresCreation) ApresCreation(entite);
    return entite;
  }
  // What follows each entity's making, before the set tells of it.
  std::function<void(TEntiteBarreEssai*)> ApresCreation;

 private:
  RefPtr<IInformationApplication> FConsole;
  RefPtr<IVerrouillageAdministrationAuthentification> FVerrou;
  RefPtr<IGestionTraitementDiffere> FTraitements;
  RefPtr<IAttente> FAttente;
};

// The root entity of the tests (the list of remote servers or the
// controller's client stand here).
class TEntiteRacineBarreEssai : public TEntiteAdministrable {
 public:
  TEntiteRacineBarreEssai(RefPtr<IVerrouillageAdministrationAuthentification> AVerrou,
                          RefPtr<IGestionTraitementDiffere> ATraitements, String ANom)
      : TEntiteAdministrable(std::move(AVerrou), std::move(ATraitements), u"IconeRacineBarre", u"IconeRacineBarre64") {
    FNom = std::move(ANom);
    SetIdentifiantUnique(u"RACINE");
  }
  std::unique_ptr<TCollectionAffichage> ConstruireAffichages() override {
    return std::make_unique<TCollectionAffichage>();
  }
  void SetVerrouille(bool AVerrouille) override { FVerrouille = AVerrouille; }
  uint8_t GetGenreEntite() override { return kGenreEntiteRacine; }
  bool EstAccessible() override { return true; }
  String GetMessageInaccessibilite() override { return {}; }
  bool Deverrouiller() override { return true; }
  // A root with no login to ask (the controller's client not connected) when the test says so.
  bool DeverrouillageSansLogin() override { return SansLogin && Verrouille(); }
  bool SansLogin = false;
};

// Notes every change of the active entity as "old>new" (names, "-" for none);
// `Pendant`, when given, looks at the screens while the change is told (as
// a modal box opened then would show them).
class TAbonneActifEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneGestionServeursAdministres> {
 public:
  TAbonneActifEssai() : TAvecInterfaces(true) {}
  void SurAjoutServeur(TGestionServeurAdministreSignale*) override {}
  void SurSuppressionServeur(TGestionServeurAdministreSignale*) override {}
  void SurChangementServeurActif(TEntiteAdministrable* AAncienne, TEntiteAdministrable* ANouvelle,
                                 bool ADeverrouiller) override {
    auto nom = [](TEntiteAdministrable* e) { return e ? e->Nom() : String(u"-"); };
    Changements.push_back(nom(AAncienne) + u">" + nom(ANouvelle));
    Deverrouiller = ADeverrouiller;
    if (Pendant) Pendant(ANouvelle);
  }
  std::vector<String> Changements;
  bool Deverrouiller = false;
  std::function<void(TEntiteAdministrable*)> Pendant;
};

struct ServeurBarre {
  String identifiant;
  String nom;
  // The pipe and GUID of a running test server; an absent pipe without them.
  String tube = {};
  String guid = {};
};

class BarreServeursEssai : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserUserbase();
    RecenserAdministration();
    TServicesApplication::OuvrirDeclencheurBouclePrincipale();
    TSingletonDictionnaireExtensions::AjouterExtensions({IEcransAdministration::IID},
                                                        static_cast<IEcransAdministration*>(Ecrans.get()));
    Traitements = New<TGestionTraitementDiffere>();
    Attente = RefPtr<nvtest::TAttenteServicesEssai>(new nvtest::TAttenteServicesEssai);
    Information = nvtest::InformationConsoleEssai(kVersionConsoleBarre);
    Dossiers = New<TDossierSpecial>(Information.get());
    Fabrique = New<TFabriqueBarreEssai>(Information, RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
                                        RefPtr<IGestionTraitementDiffere>(Traitements.get()),
                                        RefPtr<IAttente>(Attente.get()));
    // The list of remote servers is always there; inactive, the set reads the local servers.
    const std::filesystem::path dossier = std::filesystem::path(std::getenv("NORVANE_ROOT")) / "barre";
    std::filesystem::create_directories(dossier);
    PersistanceListe = New<TPersistanceParametresApplicatif>(FromUtf8((dossier / "liste.xml").string()), u"1");
    // A server whose executable is gone is not read.
    std::ofstream(dossier / "serveur") << "exe";
    Executable = FromUtf8((dossier / "serveur").string());
    Liste = New<TListeServeursAdministresADistance>(
        RefPtr<IPersistanceParametresApplicatif>(
            static_cast<IPersistanceParametresApplicatif*>(PersistanceListe.get())),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), std::vector<uint16_t>{21200, 21201});
    TPersistanceInfosServeursAdministres lecteur(Information, Dossiers.get(), u"SERVICEWEB");
    FichierLocal = lecteur.NomFichier();
    std::filesystem::remove(CheminNatif(FichierLocal));
  }
  void TearDown() override {
    Liberer();
    TSingletonDictionnaireExtensions::SupprimerExtension(IEcransAdministration::IID);
    CacheImages.reset();
  }
  // The image cache for the test's time, withdrawn once its windows are gone.
  void PublierCacheImages() {
    if (!CacheImages) CacheImages.emplace();
  }
  // The form with its bar, then the set; a test may make them again after.
  void Liberer() {
    Fiche.reset();
    Barre = nullptr;
    if (Serveurs) Serveurs->GetAbonnes().Desabonner(Abonne.get());
    Serveurs = nullptr;
    Traitements->Vider();
  }

  // Writes the file of local servers as the servers write it.
  void EcrireFichierLocal(const std::vector<ServeurBarre>& AServeurs) {
    std::filesystem::remove(CheminNatif(FichierLocal));
    auto fichier = New<TPersistanceParametresApplicatif>(FichierLocal, u"2024.0.5.0");
    TDomNoeud racine = fichier->GetNodeRoot();
    TDomNoeud liste = TXMLUtils::AjouterNoeudFils(racine, u"SERVEURS");
    for (const ServeurBarre& s : AServeurs) {
      TDomNoeud n = TXMLUtils::AjouterNoeudFils(liste, u"SERVEUR");
      TXMLUtils::AjouterNoeudTexte(n, u"NOMTUBENOMME",
                                   s.tube.empty() ? u"\\\\.\\pipe\\Norvane\\Absent\\" + s.identifiant : s.tube);
      TXMLUtils::AjouterNoeudTexte(n, u"NOM", s.nom);
      TXMLUtils::AjouterNoeudTexte(n, u"DESCRIPTIF", u"Descriptif de " + s.nom);
      TXMLUtils::AjouterNoeudTexte(n, u"IDENTIFIANTSERVICEWINDOWS", s.identifiant);
      TXMLUtils::AjouterNoeudTexte(n, u"CHEMINCOMPLETEXE", Executable);
      TDomNoeud version = TXMLUtils::AjouterNoeudFils(n, u"TypeVersion");
      for (uint32_t numero : {2024u, 0u, 5u, 0u}) TXMLUtils::AjouterNoeudCard(version, u"Numero", numero);
      TXMLUtils::AjouterNoeudTexte(n, u"PLATEFORME", u"win64");
      TXMLUtils::AjouterNoeudTexte(n, u"PAYSDISTRIBUTION", u"FRANCE");
      TXMLUtils::AjouterNoeudTexte(n, u"GUID", s.guid.empty() ? u"{GUID-" + s.identifiant + u"}" : s.guid);
    }
    TXMLUtils::AjouterNoeudFils(racine, u"EXECUTABLES");
    ASSERT_TRUE(fichier->EcrireFichier());
  }

  // The set over those servers, with a root entity of that name when given.
  // `AAvantChargement`: what the console makes before the servers are read
  // (its lock, which unlocks the entities that exist when it is made).
  void CreerServeurs(const std::vector<ServeurBarre>& AServeurs, const String& ARacine = {},
                     const std::function<void()>& AAvantChargement = {}) {
    static int compteur = 0;
    EcrireFichierLocal(AServeurs);
    TypeTextesAjoutServeur textes{u"Ajouter un service web", {}, u"Confirmez-vous la suppression de ce service web ?",
                                  u"Confirmez-vous la suppression de ce service web ainsi que le service windows "
                                  u"associé ?"};
    Serveurs = New<TGestionServeursAdministres>(
        RefPtr<IInstanciateurGestionServeurAdministre>(Fabrique.get()),
        u"Norvane\\Essai\\Barre" + IntToStr(::getpid()) + u"-" + IntToStr(++compteur), 8, textes,
        TypeInfosAdministrationADistance{}, RefPtr<IListeServeursAdministresADistance>(Liste.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), Information, RefPtr<IAttente>(Attente.get()),
        RefPtr<IDossierSpecial>(Dossiers.get()), u"SERVICEWEB", nullptr);
    TEntiteAdministrable* racine = nullptr;
    if (!ARacine.empty())
      racine = NewObject<TEntiteRacineBarreEssai>(RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
                                                  RefPtr<IGestionTraitementDiffere>(Traitements.get()), ARacine);
    if (AAvantChargement) AAvantChargement();
    Serveurs->Initialiser(racine);
    Serveurs->GetAbonnes().Abonner(Abonne.get());
  }

  // A form of that client size holding the bar (on a panel of the grey of
  // the main window's bar panel), shown, the bar initialised.
  TBarreServeursAdministrables* MontrerBarre(int ALargeur, int AHauteur, bool AOcculterLibelles = false,
                                             int AHautRacine = 0) {
    Fiche = std::make_unique<forms::TForm>(nullptr);
    Fiche->SetPosition(forms::poDesigned);
    Fiche->SetBounds(100, 100, ALargeur, AHauteur);
    Fiche->SetClientWidth(ALargeur);
    Fiche->SetClientHeight(AHauteur);
    auto* panneau = new forms::TPanel(Fiche.get());
    panneau->SetParent(Fiche.get());
    panneau->SetBevelOuter(forms::bvNone);
    panneau->SetAlign(forms::alClient);
    panneau->SetColor(forms::clGrayText);
    Barre = new TBarreServeursAdministrables(Fiche.get());
    Barre->SetParent(panneau);
    Barre->SetAlign(forms::alClient);
    Fiche->Show();
    essai_forms::Pomper();
    Barre->InitialiserBarre(JeuxCouleurs(), kCouleurFond, RefPtr<IGestionServeursAdministres>(Serveurs.get()),
                            RefPtr<IGestionTraitementDiffere>(Traitements.get()), AOcculterLibelles, AHautRacine);
    essai_forms::Pomper();
    return Barre;
  }

  static TJeuxCouleurs JeuxCouleurs() { return {0xF5E6D7, 0xD9B99A, 0x8C6A4B, 0x4A3525, u"Essai"}; }

  TEntiteBarreEssai* Entite(const String& AIdentifiant) {
    return static_cast<TEntiteBarreEssai*>(Serveurs->GetServeur(AIdentifiant));
  }
  std::vector<String> NomsAffiches() {
    std::vector<String> noms;
    for (TControleServeurAdministrable* t : Barre->TuilesTriees())
      if (t->Visible()) noms.push_back(t->LabelNom()->Caption());
    return noms;
  }

  static constexpr forms::TColor kCouleurFond = 0xF0E0D0;

  RefPtr<TEcransBarreEssai> Ecrans = New<TEcransBarreEssai>();
  RefPtr<TVerrouBarreEssai> Verrou = New<TVerrouBarreEssai>();
  RefPtr<TGestionTraitementDiffere> Traitements;
  RefPtr<nvtest::TAttenteServicesEssai> Attente;
  RefPtr<IInformationApplication> Information;
  RefPtr<TDossierSpecial> Dossiers;
  RefPtr<TFabriqueBarreEssai> Fabrique;
  RefPtr<TPersistanceParametresApplicatif> PersistanceListe;
  RefPtr<TListeServeursAdministresADistance> Liste;
  String FichierLocal;
  String Executable;
  RefPtr<TGestionServeursAdministres> Serveurs;
  RefPtr<TAbonneActifEssai> Abonne = New<TAbonneActifEssai>();
  std::unique_ptr<forms::TForm> Fiche;
  TBarreServeursAdministrables* Barre = nullptr;
  std::optional<essai_images::CacheImagesPublie> CacheImages;
};

}  // namespace essai_barre
