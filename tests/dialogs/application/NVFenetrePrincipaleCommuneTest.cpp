// The common main window on real offscreen windows: the requests of other
// processes (real second processes, one of them moved to another login
// session) to come to the front and to stop, heard on the window's socket only
// from the same user and session; the refresh at most every 500 ms on the
// queue's clock; the shortcuts refused while an edit box has the focus.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "application/information/InfosVersionExecutable.h"
#include "communication/channels/GestionMessagesWindowsInterProcessus.h"
#include "communication/channels/MessagesInterProcessus.h"
#include "controls/edits/I_Saisies.h"
#include "dialogs/application/MessagesSessionCourante.h"
#include "dialogs/application/NVFenetrePrincipaleCommune.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/SystemInfo.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Avancer;
using essai_forms::Pomper;

namespace {

// The single-instance manager as the window sees it: its registered message.
class TInstancesFenetreEssai : public TAvecInterfaces<TObjetInterfacable, IGestionInstancesApplication> {
 public:
  TInstancesFenetreEssai() : TAvecInterfaces(true) { FMessage = EnregistrerMessageNomme(u"Local\\EssaiFenetreCommune"); }
  String GetNomInstance() override { return u"Local\\EssaiFenetreCommune"; }
  uint32_t GetMessageInstance() override { return FMessage; }
  bool ReserverInstance(int32_t) override { return true; }
  bool VerifierInstances(int32_t, String&, bool) override { return true; }
  bool InstanceEnCours(int32_t) override { return false; }

 private:
  uint32_t FMessage = 0;
};

class TFenetreCommuneEssai : public TNVFenetrePrincipaleCommune {
 public:
  using TNVFenetrePrincipaleCommune::TNVFenetrePrincipaleCommune;
  int Actualisations = 0;
  int AvantAffichages = 0;
  int Arrets = 0;
  int Prioritaires = 0;
  int Secondaires = 0;

 protected:
  void Actualiser() override { ++Actualisations; }
  void AvantAffichage() override { ++AvantAffichages; }
  // The test program must go on: the stop is counted.
  void TerminerApplication() override { ++Arrets; }
  // Counted for the key of the tests only (Ctrl pressed alone asks too).
  bool RaccourciPrioritaire(uint16_t AKey, forms::TShiftState) override {
    if (AKey == 'B') ++Prioritaires;
    return false;
  }
  bool RaccourciSecondaire(uint16_t AKey, forms::TShiftState) override {
    if (AKey == 'B') ++Secondaires;
    return false;
  }
};

uint32_t MaSessionEssai() {
  DWORD session = 0;
  EXPECT_EQ(CurrentSessionId(session), ERROR_SUCCESS);
  return session;
}

// A second process that posts one message and stays until told to end (so
// that its session can be read), first moved to a login session of its own
// when asked. Answers "" when the message was posted, "session" when the
// system refused the new session, else what failed.
struct EmetteurEssai {
  pid_t pid = -1;
  int fin = -1;
  std::string etat;

  EmetteurEssai(uint32_t AMessage, uint64_t AWParam, bool AAutreSession) {
    int compteRendu[2], attente[2];
    if (pipe2(compteRendu, O_CLOEXEC) != 0 || pipe2(attente, O_CLOEXEC) != 0) {
      etat = "pipe";
      return;
    }
    pid = fork();
    if (pid == 0) {
      // Only the parent's ends stay open there, so that its closing is seen.
      ::close(attente[1]);
      ::close(compteRendu[0]);
      const char* resultat = "";
      if (AAutreSession) {
        // A new login session, as a new login would open (the audit session).
        const int f = ::open("/proc/self/loginuid", O_WRONLY);
        if (f < 0 || ::write(f, "1000", 4) != 4) resultat = "session";
        if (f >= 0) ::close(f);
      }
      if (!*resultat && !DiffuserMessageNomme(AMessage, AWParam, 0, kDiffusionPremierPlanAutorise))
        resultat = "envoi";
      [[maybe_unused]] ssize_t n = ::write(compteRendu[1], resultat, std::strlen(resultat) + 1);
      char c;
      n = ::read(attente[0], &c, 1);
      _exit(0);
    }
    ::close(compteRendu[1]);
    ::close(attente[0]);
    fin = attente[1];
    char tampon[32] = {};
    const ssize_t lus = ::read(compteRendu[0], tampon, sizeof tampon - 1);
    ::close(compteRendu[0]);
    etat = lus > 0 ? std::string(tampon) : std::string("enfant");
  }
  ~EmetteurEssai() {
    if (fin >= 0) ::close(fin);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
};

struct FenetreEssai {
  TFenetreCommuneEssai* fenetre = nullptr;
  forms::TForm* autre = nullptr;
  RefPtr<TInstancesFenetreEssai> instances = New<TInstancesFenetreEssai>();

  FenetreEssai() {
    TypeServicesFenetrePrincipale services;
    services.GestionInstances = instances.get();
    TNVFenetrePrincipaleCommune::TransmettreServices(services);
    fenetre = new TFenetreCommuneEssai(nullptr);
    TNVFenetrePrincipaleCommune::LibererServicesTransmis();
    fenetre->SetCaption(u"Principale");
    fenetre->SetBounds(40, 40, 400, 300);
    fenetre->Show();
    // Each window shown before the next (two shows in one go make the
    // offscreen platform pass the activation back and forth for ever).
    Pomper();
    autre = new forms::TForm(nullptr);
    autre->SetBounds(100, 100, 200, 150);
    autre->Show();
    Pomper();
  }
  ~FenetreEssai() {
    delete autre;
    delete fenetre;
    Pomper();
  }
};

}  // namespace

TEST(NVFenetrePrincipaleCommune, PrendLesServicesTransmisEtSesDeuxMessages) {
  FenetreEssai e;
  EXPECT_EQ(e.fenetre->Services().GestionInstances.get(), static_cast<IGestionInstancesApplication*>(e.instances.get()));
  EXPECT_NE(e.fenetre->MessagePremierPlan(), 0u);
  EXPECT_EQ(e.fenetre->MessagePremierPlan(), e.instances->GetMessageInstance());
  EXPECT_EQ(e.fenetre->MessageArret(), EnregistrerMessageInterProcessus(NomFichierExecutable(), OIP_ArretDemande));
  EXPECT_EQ(e.fenetre->AvantAffichages, 1);
  // Handed over once: the next window gets nothing.
  auto seconde = std::make_unique<TFenetreCommuneEssai>(nullptr);
  EXPECT_FALSE(seconde->Services().GestionInstances);
  EXPECT_EQ(seconde->MessagePremierPlan(), 0u);
}

TEST(NVFenetrePrincipaleCommune, LesDemandesDUnAutreProcessusSelonLaSessionDeLEmetteur) {
  struct Cas {
    const char* nom;
    bool arret;             // the stop request, else come to the front
    bool autreSession;      // the sender runs in a login session of its own
    int64_t decalageWParam; // added to this session in the first parameter
    bool entendu;
  };
  const Cas cas[] = {
      {"premier plan, meme session", false, false, 0, true},
      {"premier plan annonce d'une autre session", false, false, 1, false},
      {"premier plan depuis une autre session qui se dit de la notre", false, true, 0, false},
      {"arret, meme session", true, false, 0, true},
      {"arret depuis une autre session", true, true, 0, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FenetreEssai e;
    e.fenetre->SetWindowState(forms::wsMinimized);
    e.autre->BringToFrontAndActivate();
    Pomper();
    ASSERT_EQ(forms::Screen()->ActiveForm(), e.autre);
    const uint32_t message = c.arret ? e.fenetre->MessageArret() : e.fenetre->MessagePremierPlan();
    EmetteurEssai emetteur(message, MaSessionEssai() + c.decalageWParam, c.autreSession);
    if (emetteur.etat == "session") GTEST_SKIP() << "le système refuse d'ouvrir une autre session (loginuid)";
    ASSERT_EQ(emetteur.etat, "");
    // Delivered by the window's own timer.
    Avancer(100);
    const bool entendu = c.arret ? e.fenetre->Arrets == 1
                                 : e.fenetre->WindowState() == forms::wsNormal &&
                                       forms::Screen()->ActiveForm() == e.fenetre;
    EXPECT_EQ(entendu, c.entendu);
    if (!c.entendu) {
      EXPECT_EQ(e.fenetre->Arrets, 0);
      EXPECT_EQ(e.fenetre->WindowState(), forms::wsMinimized);
      EXPECT_EQ(forms::Screen()->ActiveForm(), e.autre);
    }
    // Nothing left waiting.
    EXPECT_EQ(e.fenetre->TraiterMessagesInterProcessus(), 0);
  }
}

TEST(NVFenetrePrincipaleCommune, LaSessionDUnProcessusFiniNeSeLitPas) {
  uint32_t session = 7;
  EXPECT_TRUE(SessionDuProcessus(getpid(), session));
  EXPECT_EQ(session, MaSessionEssai());
  const pid_t enfant = fork();
  if (enfant == 0) _exit(0);
  ASSERT_GT(enfant, 0);
  waitpid(enfant, nullptr, 0);
  EXPECT_FALSE(SessionDuProcessus(enfant, session));
  EXPECT_FALSE(SessionDuProcessus(0, session));
  EXPECT_FALSE(SessionDuProcessus(-5, session));
}

TEST(NVFenetrePrincipaleCommune, DeuxPassagesEn500msNActualisentQuUneFois) {
  FenetreEssai e;
  struct Pas {
    unsigned avance;
    int actualisations;
  };
  // The first run refreshes; then at most one refresh per 500 ms.
  const Pas pas[] = {{0, 1}, {0, 1}, {499, 1}, {1, 2}, {200, 2}, {299, 2}, {1, 3}, {5000, 4}};
  for (const Pas& p : pas) {
    Avancer(p.avance);
    const int avant = e.fenetre->Actualisations;
    EXPECT_TRUE(e.fenetre->Executer());
    EXPECT_EQ(e.fenetre->Actualisations, p.actualisations) << "après " << p.avance << " ms (avant " << avant << ")";
  }
}

TEST(NVFenetrePrincipaleCommune, EntreeEtSortieDuService) {
  FenetreEssai e;
  EXPECT_FALSE(e.fenetre->GetActif());
  e.fenetre->SetActif(true);
  EXPECT_TRUE(e.fenetre->GetActif());
  EXPECT_TRUE(e.fenetre->Entrer());
  EXPECT_FALSE(e.fenetre->Entrer());  // a nested loop's call
  e.fenetre->Sortir();
  EXPECT_TRUE(e.fenetre->Entrer());
  e.fenetre->Sortir();
  e.fenetre->Sortir();  // one too many: no harm
  EXPECT_TRUE(e.fenetre->Entrer());
}

namespace {
struct ComptesRaccourcisEssai {
  int formulaire = 0;
  int edit = 0;
  void SurRaccourci(uint16_t AKey, forms::TShiftState, bool& ATraite) {
    if (AKey != 'B') return;
    ++formulaire;
    ATraite = true;
  }
  void SurToucheEdit(TObject*, uint16_t& AKey, forms::TShiftState AShift) {
    if (AKey == 'B' && AShift.Contains(forms::ssCtrl)) ++edit;
  }
};
}  // namespace

TEST(NVFenetrePrincipaleCommune, UnRaccourciTapeDansUneZoneDeSaisieVaALaZone) {
  FenetreEssai e;
  ComptesRaccourcisEssai comptes;
  e.fenetre->OnShortCut = forms::TShortCutEvent(&comptes, &ComptesRaccourcisEssai::SurRaccourci);
  auto* edit = new forms::TEdit(e.fenetre);
  edit->SetParent(e.fenetre);
  edit->SetBounds(10, 10, 150, 24);
  edit->OnKeyDown = forms::TKeyEvent(&comptes, &ComptesRaccourcisEssai::SurToucheEdit);
  auto* bouton = new forms::TButton(e.fenetre);
  bouton->SetParent(e.fenetre);
  bouton->SetBounds(10, 50, 100, 28);
  e.fenetre->BringToFrontAndActivate();
  Pomper();

  struct Cas {
    const char* nom;
    forms::TWinControl* focus;
    bool enSaisie;  // an in-place edit under way
    int prioritaires, secondaires, formulaire, editRecus;
  };
  const Cas cas[] = {
      {"dans la zone de saisie", edit, false, 1, 0, 0, 1},
      {"sur un bouton", bouton, false, 2, 1, 1, 1},
      {"edition en place en cours", bouton, true, 3, 1, 1, 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    e.fenetre->FocusControl(c.focus);
    Pomper();
    ASSERT_EQ(forms::Screen()->ActiveControl(), c.focus);
    if (c.enSaisie) TSingletonGestionSaisies::SetFonctionTestEnSaisie([] { return true; });
    essai_forms::Touche(Qt::Key_B, Qt::ControlModifier);
    TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr);
    EXPECT_EQ(e.fenetre->Prioritaires, c.prioritaires);
    EXPECT_EQ(e.fenetre->Secondaires, c.secondaires);
    EXPECT_EQ(comptes.formulaire, c.formulaire);
    EXPECT_EQ(comptes.edit, c.editRecus);
  }
}
