// What the suites of the managed entities' frames share: a web-publication
// entity connected over its real pipe to the test server
// (tests/fixtures/serveurtest), logged in or not, the frames of its tabs
// asked of the tabs engine as the main window asks them, on a real
// offscreen form.
#pragma once

#include <QTest>
#include <memory>

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "administration/controller/I_MachineAEtatsClientControleurTS.h"
#include "administration/entities/InstanciateurPointDAttache.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "database/InitialisationDatabase.h"
#include "foundation/system/NVPath.h"
#include "foundation/system/ServicesApplication.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/update/RecensementMiseAJour.h"
#include "console/entities/OngletsConnexionMajJournal.h"
#include "console/main/MoteurAffichageAS.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/loop/Application.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_entites {

class TServiceWebEntitesEssai : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

// Ctrl and Shift held through the dispatcher's key path while it lives.
struct CtrlMajTenus {
  QWidget* fenetre;
  explicit CtrlMajTenus(forms::TCustomForm* AFiche) : fenetre(forms::qt::WidgetOf(AFiche)) {
    if (fenetre->focusWidget()) fenetre = fenetre->focusWidget();
    QTest::keyPress(fenetre, Qt::Key_Control);
    QTest::keyPress(fenetre, Qt::Key_Shift, Qt::ControlModifier);
  }
  ~CtrlMajTenus() {
    QTest::keyRelease(fenetre, Qt::Key_Shift, Qt::ControlModifier);
    QTest::keyRelease(fenetre, Qt::Key_Control);
  }
};

class TEntitesServeurEssai : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserMiseAJour();
    EnregistrerOngletsConnexionMajJournal();
    Fiche = std::make_unique<forms::TForm>(nullptr);
    Fiche->SetPosition(forms::poDesigned);
    Fiche->SetBounds(100, 100, 700, 460);
  }
  void TearDown() override {
    Fiche.reset();
    RetirerOngletsConnexionMajJournal();
    TAdministrationEssai::TearDown();
  }

  nvtest::TEntitePossedee<TServiceWebEntitesEssai> Entite(const String& ATube) {
    return nvtest::TEntitePossedee<TServiceWebEntitesEssai>(NewObject<TServiceWebEntitesEssai>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(ATube)), u"",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  // Connected to the server; logged in as its administrator when asked.
  bool Connecter(TServiceWebEntitesEssai* AEntite, bool ALogin) {
    if (!Attendre([&] { return AEntite->EstConnecte(); })) return false;
    if (!ALogin) return true;
    Ecrans->Saisies = {{u"admin", u"admin"}};
    return AEntite->Deverrouiller();
  }
  // The frame of that tab, as the main window asks it, shown on the form.
  template <class F>
  F* Frame(TEntiteAdministrable* AEntite, StringView AOnglet) {
    RefPtr<IInstanciateurFrameAS> instanciateur = InstanciateurFrameASPour(AEntite, AOnglet);
    if (!instanciateur) return nullptr;
    auto* frame = dynamic_cast<F*>(instanciateur->CreerFrame(Fiche.get()));
    if (!frame) return nullptr;
    frame->SetParent(Fiche.get());
    Fiche->Show();
    essai_forms::Pomper();
    return frame;
  }
  // The periodic refresh of the entity, now.
  void Actualiser(TEntiteAdministrable* AEntite) { AEntite->ServiceActualisation()->Actualiser(true); }

  std::unique_ptr<forms::TForm> Fiche;
};

// The controller client's "Connexion" dialog as the screens would show it.
class TDialogueConnexionEssai : public TAvecInterfaces<TObjetInterfacable, IDialogueVerificationMDP> {
 public:
  TDialogueConnexionEssai() : TAvecInterfaces(true) {}
  void SetVisible(bool AVisible) override { Visible = AVisible; }
  void AutoriserSaisie() override {}
  void InterdireSaisie() override {}
  bool Visible = false;
};

// The controller client's screens: the dialog made is kept with its handler.
class TEcransControleurEssai : public TAvecInterfaces<TObjetInterfacable, IEcransClientControleur> {
 public:
  TEcransControleurEssai() : TAvecInterfaces(true) {}
  RefPtr<IDialogueVerificationMDP> CreerDialogueVerificationMDP(
      const RefPtr<IGestionVerificationMDPReseau>& AGestion) override {
    Gestion = AGestion;
    Dialogue = New<TDialogueConnexionEssai>();
    return RefPtr<IDialogueVerificationMDP>(Dialogue.get());
  }
  bool MessageEnAttente() override { return false; }
  void FermerFenetresSurgissantes() override {}
  RefPtr<IGestionVerificationMDPReseau> Gestion;
  RefPtr<TDialogueConnexionEssai> Dialogue;
};

// The application's messages (the sockets' readiness) handled at each idle pass.
class TPompeMessagesEssai : public TServiceNorvaneNonReentrant {
 public:
  bool Executer() override {
    if (::TApplication* application = ::Application()) {
      application->MessageQueue().DispatchReady();
      TMsg msg;
      while (application->ProcessMessage(msg)) {
      }
    }
    return true;
  }
};

// The controller client over a settings file of its own (first start: a
// direct connection to a server whose address is empty).
class TClientControleurEssai : public TEntitesServeurEssai {
 protected:
  using TEntiteRacine = TGestionServeurAdministreClientControleurServeurSecondaire;
  void SetUp() override {
    TEntitesServeurEssai::SetUp();
    RecenserDatabase();
    Console = nvtest::InformationConsoleEssai();
    Dossiers = New<TDossierSpecial>(Console.get());
    static int numero = 0;
    Persistance = New<TPersistanceParametresApplicatif>(
        TPath::Combine({Dossiers->GetDossierDonnees(), u"ConsoleConnexion" + IntToStr(++numero) + u".xcfg"}),
        u"2026.0.0.0");
  }
  nvtest::TEntitePossedee<TEntiteRacine> CreerClientControleur() {
    return nvtest::TEntitePossedee<TEntiteRacine>(NewObject<TEntiteRacine>(
        RefPtr<IPersistanceParametresApplicatif>(Persistance.get()),
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), Console, RefPtr<IDossierSpecial>(Dossiers.get()),
        u"/opt/norvane/ServiceWeb.exe", RefPtr<IAttente>(Attente.get())));
  }

  RefPtr<IInformationApplication> Console;
  RefPtr<TDossierSpecial> Dossiers;
  RefPtr<TPersistanceParametresApplicatif> Persistance;
};

}  // namespace essai_entites
