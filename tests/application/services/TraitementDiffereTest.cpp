// Deferred treatments: the queues, the election of the first ready treatment,
// the wake-up timer, exceptions, re-entry, menu commands and the ready-made
// treatments.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "application/services/AttenteApplicationVcl.h"
#include "application/services/I_UtilitairesFiches.h"
#include "application/services/TraitementDiffere.h"
#include "application/services/TraitementDiffereApresSortieSaisieEtFermetureFiches.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/system/Ticks.h"
#include "tests/application/BoucleEssai.h"

namespace {

// A treatment whose state and work are scripted; it logs what happens to it.
class TraitementEssai : public TTraitementDiffere {
 public:
  TraitementEssai(std::string* AJournal, char ANom, std::function<TypeEtatTraitementDiffere(bool)> AEtat = nullptr,
             std::function<void()> AExecution = nullptr)
      : FJournal(AJournal), FNom(ANom), FEtat(std::move(AEtat)), FExecution(std::move(AExecution)) {
    FIdentifiant = String(1, static_cast<char16_t>(ANom));
  }
  TypeEtatTraitementDiffere Etat(bool AArret) override {
    return FEtat ? FEtat(AArret) : TTraitementDiffere::Etat(AArret);
  }
  void Executer() override {
    *FJournal += FNom;
    if (FExecution) FExecution();
  }
  bool GererException(bool AEnExecution, const Exception& e) override {
    *FJournal += AEnExecution ? "!" : "?";
    derniereErreur = e.Message();
    return gere;
  }
  bool gere = false;
  String derniereErreur;

 private:
  std::string* FJournal;
  char FNom;
  std::function<TypeEtatTraitementDiffere(bool)> FEtat;
  std::function<void()> FExecution;
};

RefPtr<ITraitementDiffere> T(const RefPtr<TraitementEssai>& t) { return RefPtr<ITraitementDiffere>(t.get()); }

// A sender whose destruction is seen.
struct Emetteur : TObject {
  explicit Emetteur(bool* ADetruit) : detruit(ADetruit) {}
  ~Emetteur() override { *detruit = true; }
  bool* detruit;
};

struct Cible {
  std::vector<TObject*> emetteurs;
  void Notifier(TObject* e) { emetteurs.push_back(e); }
  void NotifierEtEchouer(TObject* e) {
    emetteurs.push_back(e);
    throw EConvertError(u"gestionnaire en échec");
  }
};

// The screens' side: something stays open above a control for a few questions.
class FichesEssai : public TAvecInterfaces<TObjetInterfacable, IUtilitairesFiches> {
 public:
  FichesEssai() : TAvecInterfaces(true) {}
  bool FermerPopupsEtSortirSaisie(TComponent* AControle) override {
    controles.push_back(AControle);
    return ouvertEncore-- > 0;
  }
  bool ListeDeroulanteOuverte() override { return false; }
  int ouvertEncore = 0;
  std::vector<TComponent*> controles;
};

class ApresSortie : public TTraitementDiffereApresSortieSaisieEtFermetureFiches {
 public:
  using TTraitementDiffereApresSortieSaisieEtFermetureFiches::TTraitementDiffereApresSortieSaisieEtFermetureFiches;
  void Executer() override { ++executions; }
  int executions = 0;
};

class TraitementDiffere : public ::testing::Test {
 protected:
  // The registry as at the program's start, whatever ran before in the process.
  void SetUp() override {
    TServicesApplication::Arreter();
    TServicesApplication::Finaliser();
  }
  void TearDown() override {
    TServicesApplication::Arreter();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
};

}  // namespace

// The main-loop trigger, closed at the start, opens once.
TEST_F(TraitementDiffere, AMainLoopTreatmentPostedBeforeTheTriggerOpensRunsFromTheIdleStep) {
  ASSERT_FALSE(TServicesApplication::DeclencheurBouclePrincipaleOuvert());
  auto gestion = New<TGestionTraitementDiffere>();
  std::string journal;
  gestion->Ajouter(T(New<TraitementEssai>(&journal, 'a')), true);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(journal, "a");
}

TEST_F(TraitementDiffere, TheFirstReadyTreatmentRunsAWaitingOneStaysAndAnObsoleteOneIsDroppedUnrun) {
  auto gestion = New<TGestionTraitementDiffere>();
  std::string journal;
  TypeEtatTraitementDiffere etatAttente = etdEnAttente;
  auto attente = New<TraitementEssai>(&journal, 'w', [&](bool) { return etatAttente; });
  auto obsolete = New<TraitementEssai>(&journal, 'o', [](bool) { return etdObsolete; });
  auto pret = New<TraitementEssai>(&journal, 'p');
  auto suivant = New<TraitementEssai>(&journal, 's');
  EXPECT_FALSE(gestion->TimerActif());
  for (auto* t : {&attente, &obsolete, &pret, &suivant}) EXPECT_TRUE(gestion->Ajouter(T(*t), false));
  EXPECT_TRUE(gestion->TimerActif());
  EXPECT_TRUE(gestion->EnAttente());

  EXPECT_FALSE(gestion->ExecuterProchain(false));  // ran one; others are left
  EXPECT_EQ(journal, "p");                         // no Executer nor GererException for the obsolete one
  EXPECT_FALSE(gestion->Contient(u"o"));
  EXPECT_TRUE(gestion->Contient(u"w"));
  EXPECT_FALSE(gestion->ExecuterProchain(false));
  EXPECT_EQ(journal, "ps");
  // Only a waiting treatment: nothing runs, the loop may sleep, the timer stays on.
  EXPECT_TRUE(gestion->ExecuterProchain(false));
  EXPECT_EQ(journal, "ps");
  EXPECT_TRUE(gestion->TimerActif());
  EXPECT_TRUE(gestion->ExecuterProchain(true));  // the other queue is empty

  etatAttente = etdPret;
  EXPECT_TRUE(gestion->ExecuterProchain(false));
  EXPECT_EQ(journal, "psw");
  EXPECT_FALSE(gestion->TimerActif());
  EXPECT_FALSE(gestion->EnAttente());
  EXPECT_EQ(attente->CompteReferences(), 1);  // the queue let it go
}

TEST_F(TraitementDiffere, TheWakeUpTimerKeepsAskingAWaitingTreatmentWhileTheLoopSleeps) {
  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
  essai::Boucle boucle;
  auto gestion = New<TGestionTraitementDiffere>();
  std::string journal;
  const uint64_t debut = GetTickCount64();
  int questions = 0;
  // Ready 300 ms from now: nothing but the timer can make the loop ask again.
  auto traitement = New<TraitementEssai>(
      &journal, 'x',
      [&](bool) {
        ++questions;
        return GetTickCount64() - debut >= 300 ? etdPret : etdEnAttente;
      },
      [&] { boucle.app.Terminate(); });
  gestion->Ajouter(T(traitement), true);
  RefPtr<IConditionFinDAttente> condition = CreerConditionAttenteBouclePrincipale();
  const double avant = essai::TempsProcesseurMs();
  boucle.app.Run(condition.get());
  EXPECT_EQ(journal, "x");
  EXPECT_GE(GetTickCount64() - debut, 450u);  // the first tick after 300 ms comes at 500 ms
  EXPECT_LE(questions, 4);                     // asked at ticks, not in a spin
  EXPECT_LT(essai::TempsProcesseurMs() - avant, 50.0);
  EXPECT_FALSE(gestion->TimerActif());
}

TEST_F(TraitementDiffere, ExceptionsGoToTheTreatmentAndNeverLeaveItsRun) {
  auto gestion = New<TGestionTraitementDiffere>();
  std::string journal;
  auto abandon = New<TraitementEssai>(&journal, 'a', nullptr, [] { throw EAbort(u"abandon"); });
  auto echec = New<TraitementEssai>(&journal, 'e', nullptr, [] { throw EConvertError(u"échec"); });
  gestion->Ajouter(T(abandon), false);
  gestion->Ajouter(T(echec), false);
  gestion->ExecuterProchain(false);
  gestion->ExecuterProchain(false);
  EXPECT_EQ(journal, "ae!");  // the abort is silent
  EXPECT_EQ(echec->derniereErreur, u"échec");

  // Etat raising: dropped; handled, the search goes on; unhandled, it ends the call.
  journal.clear();
  auto geree = New<TraitementEssai>(&journal, 'g', [](bool) -> TypeEtatTraitementDiffere {
    throw EConvertError(u"état géré");
  });
  geree->gere = true;
  auto nonGeree = New<TraitementEssai>(&journal, 'n', [](bool) -> TypeEtatTraitementDiffere {
    throw EConvertError(u"état non géré");
  });
  auto apres = New<TraitementEssai>(&journal, 'z');
  gestion->Ajouter(T(geree), false);
  gestion->Ajouter(T(nonGeree), false);
  gestion->Ajouter(T(apres), false);
  EXPECT_THROW(gestion->ExecuterProchain(false), EConvertError);
  EXPECT_EQ(journal, "??");
  EXPECT_FALSE(gestion->Contient(u"g"));
  EXPECT_FALSE(gestion->Contient(u"n"));
  EXPECT_TRUE(gestion->TimerActif());  // kept in step with the queue after the exception
  // Through the application services the exception is swallowed.
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(journal, "??z");
  EXPECT_FALSE(gestion->TimerActif());
}

TEST_F(TraitementDiffere, WhileOneTreatmentRunsNoOtherStartsAndItIsNoLongerFound) {
  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
  auto gestion = New<TGestionTraitementDiffere>();
  std::string journal;
  bool trouveePendant = true;
  RefPtr<TraitementEssai> modal;
  modal = New<TraitementEssai>(&journal, 'm', nullptr, [&] {
    trouveePendant = gestion->Contient(u"m");
    // A nested loop: neither queue's service starts another treatment meanwhile.
    TServicesApplication::Invoquer(dsiIdle);
    TServicesApplication::Invoquer(dsiBouclePrincApp);
    // It may post itself again.
    if (journal.size() == 1) gestion->Ajouter(T(modal), false);
  });
  gestion->Ajouter(T(modal), false);
  gestion->Ajouter(T(New<TraitementEssai>(&journal, 'b')), false);
  gestion->Ajouter(T(New<TraitementEssai>(&journal, 'c')), true);
  EXPECT_TRUE(gestion->Contient(u"m"));
  EXPECT_FALSE(gestion->Contient(u"M"));  // identifiers are case-sensitive

  EXPECT_FALSE(TServicesApplication::Invoquer(dsiIdle));  // work left in the queue
  EXPECT_EQ(journal, "m");
  EXPECT_FALSE(trouveePendant);
  TServicesApplication::Invoquer(dsiIdle);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(journal, "mbm");
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));
  EXPECT_EQ(journal, "mbmc");
}

TEST_F(TraitementDiffere, WhenTheApplicationEndsTheProgramsTreatmentsAreDroppedUnrun) {
  essai::Boucle boucle;
  boucle.app.Terminate();
  TMsg m;
  boucle.app.ProcessMessage(m);
  ASSERT_TRUE(boucle.app.Terminated());
  auto gestion = New<TGestionTraitementDiffere>();
  std::string journal;
  Cible cible;
  bool detruit = false;
  gestion->Ajouter(T(New<TraitementEssai>(&journal, 'a')), false);
  gestion->AjouterCallback([&] { journal += 'c'; }, false);
  gestion->AjouterNotifyEvent(TNotifyEvent(&cible, &Cible::Notifier), new Emetteur(&detruit), true, false);
  EXPECT_TRUE(gestion->ExecuterProchain(false));
  EXPECT_EQ(journal, "");
  EXPECT_TRUE(cible.emetteurs.empty());
  EXPECT_TRUE(detruit);  // a sender handed over is freed even unrun
  EXPECT_FALSE(gestion->EnAttente());
}

TEST_F(TraitementDiffere, ReadyMadeTreatmentsSwallowTheirExceptionsAndFreeTheSenderWhenAsked) {
  auto gestion = New<TGestionTraitementDiffere>();
  Cible cible;
  bool detruit = false;
  auto* emetteur = new Emetteur(&detruit);
  gestion->AjouterNotifyEvent(TNotifyEvent(&cible, &Cible::NotifierEtEchouer), emetteur, true, false);
  int rappels = 0;
  gestion->AjouterCallback([&] {
    ++rappels;
    throw EConvertError(u"rappel en échec");
  }, true);
  gestion->ExecuterProchain(false);
  gestion->ExecuterProchain(true);
  EXPECT_EQ(cible.emetteurs, (std::vector<TObject*>{emetteur}));
  EXPECT_TRUE(detruit);
  EXPECT_EQ(rappels, 1);

  // Emptied without running: a sender not handed over stays its owner's.
  bool garde = false;
  Emetteur conserve(&garde);
  gestion->AjouterNotifyEvent(TNotifyEvent(&cible, &Cible::Notifier), &conserve, false, false);
  gestion->Vider();
  EXPECT_FALSE(gestion->EnAttente());
  EXPECT_FALSE(gestion->TimerActif());
  EXPECT_FALSE(garde);
}

TEST_F(TraitementDiffere, MenuCommandsRunByNameAtOnceOrDeferred) {
  auto gestion = New<TGestionTraitementDiffere>();
  Cible cible;
  TComponent fiche(nullptr);
  auto* menu = new TMenu(&fiche);
  auto Element = [&](TMenuItem* parent, const char16_t* nom) {
    auto* e = new TMenuItem(&fiche);
    e->SetName(nom);
    e->OnClick = TNotifyEvent(&cible, &Cible::Notifier);
    parent->Add(e);
    return e;
  };
  TMenuItem* fichier = Element(menu->Items(), u"Fichier");
  TMenuItem* ouvrir = Element(fichier, u"Ouvrir");
  TMenuItem* echoue = Element(fichier, u"Echoue");
  echoue->OnClick = TNotifyEvent(&cible, &Cible::NotifierEtEchouer);
  TMenuItem* grise = Element(fichier, u"Grise");
  grise->SetEnabled(false);
  TMenuItem* muet = Element(fichier, u"Muet");
  muet->OnClick = nullptr;
  gestion->RecenserMenu(menu);

  EXPECT_FALSE(gestion->ExecuterMenu(u"Inconnu", nullptr, true, false));
  EXPECT_FALSE(gestion->ExecuterMenu(u"Grise", nullptr, true, false));
  EXPECT_FALSE(gestion->ExecuterMenu(u"Muet", nullptr, true, false));
  EXPECT_FALSE(gestion->ExecuterMenu(u"Echoue", nullptr, true, false));
  EXPECT_TRUE(gestion->ExecuterMenu(u"Ouvrir", nullptr, true, false));
  EXPECT_EQ(cible.emetteurs, (std::vector<TObject*>{echoue, ouvrir}));  // the item is the sender

  cible.emetteurs.clear();
  EXPECT_TRUE(gestion->ExecuterMenu(u"Ouvrir", &fiche, false, true));
  EXPECT_TRUE(cible.emetteurs.empty());
  gestion->ExecuterProchain(true);
  EXPECT_EQ(cible.emetteurs, (std::vector<TObject*>{&fiche}));

  // An item destroyed while its command waits: the command is dropped, the name forgotten.
  cible.emetteurs.clear();
  gestion->ExecuterMenu(u"Ouvrir", nullptr, false, false);
  delete ouvrir;
  EXPECT_TRUE(gestion->ExecuterProchain(false));
  EXPECT_TRUE(cible.emetteurs.empty());
  EXPECT_FALSE(gestion->ExecuterMenu(u"Ouvrir", nullptr, true, false));
}

TEST_F(TraitementDiffere, ADuplicateNameEndsItsLevelOfTheMenuOnly) {
  auto gestion = New<TGestionTraitementDiffere>();
  Cible cible;
  TComponent fiche1(nullptr), fiche2(nullptr);
  auto* menu = new TMenu(&fiche1);
  auto Element = [&](TComponent* fiche, TMenuItem* parent, const char16_t* nom) {
    auto* e = new TMenuItem(fiche);
    e->SetName(nom);
    e->OnClick = TNotifyEvent(&cible, &Cible::Notifier);
    parent->Add(e);
    return e;
  };
  // Two forms may hold items of the same name; the manager keeps the first.
  TMenuItem* a = Element(&fiche1, menu->Items(), u"A");
  Element(&fiche1, a, u"A1");
  Element(&fiche2, a, u"A");   // duplicate: the rest of this level is skipped
  Element(&fiche1, a, u"A3");
  Element(&fiche1, menu->Items(), u"B");
  auto* seul = new TMenuItem(&fiche2);
  seul->SetName(u"B");

  gestion->RecenserMenu(menu);
  EXPECT_TRUE(gestion->ExecuterMenu(u"A1", nullptr, true, false));
  EXPECT_FALSE(gestion->ExecuterMenu(u"A3", nullptr, true, false));
  EXPECT_TRUE(gestion->ExecuterMenu(u"B", nullptr, true, false));
  EXPECT_THROW(gestion->RecenserElementMenu(seul), EListError);
}

TEST_F(TraitementDiffere, DestroyingTheManagerTakesItsServicesAway) {
  std::string journal;
  {
    auto gestion = New<TGestionTraitementDiffere>();
    gestion->Ajouter(T(New<TraitementEssai>(&journal, 'a')), false);
  }
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));
  EXPECT_EQ(journal, "");
}

TEST_F(TraitementDiffere, ATreatmentAfterInputWaitsUntilNothingIsLeftOpenAboveItsControl) {
  auto fiches = New<FichesEssai>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IUtilitairesFiches::IID}, fiches->InterfaceDeBase());
  auto* fiche = new TComponent(nullptr);
  fiches->ouvertEncore = 3;  // the creation closes one thing, two more stay open
  auto traitement = New<ApresSortie>(fiche);
  EXPECT_EQ(fiches->controles, (std::vector<TComponent*>{fiche}));
  EXPECT_EQ(traitement->Etat(false), etdEnAttente);
  EXPECT_EQ(traitement->Etat(false), etdEnAttente);
  EXPECT_EQ(traitement->Etat(false), etdPret);
  fiches->ouvertEncore = 5;
  EXPECT_EQ(traitement->Etat(true), etdObsolete);
  EXPECT_EQ(fiches->controles.size(), 4u);

  // Once its control is gone, nothing is left to wait for.
  delete fiche;
  EXPECT_EQ(traitement->Etat(false), etdPret);
  EXPECT_EQ(fiches->controles.size(), 4u);
  // Without a control the screens are not asked at all.
  EXPECT_EQ(New<ApresSortie>(nullptr)->Etat(false), etdPret);
  EXPECT_EQ(fiches->controles.size(), 4u);

  // Through the manager: it runs on the first pass with nothing open.
  auto gestion = New<TGestionTraitementDiffere>();
  TComponent autre(nullptr);
  fiches->ouvertEncore = 2;
  auto enFile = New<ApresSortie>(&autre);
  gestion->Ajouter(RefPtr<ITraitementDiffere>(enFile.get()), false);
  EXPECT_TRUE(gestion->ExecuterProchain(false));
  EXPECT_EQ(enFile->executions, 0);
  EXPECT_TRUE(gestion->ExecuterProchain(false));
  EXPECT_EQ(enFile->executions, 1);
  TSingletonDictionnaireExtensions::SupprimerExtension(IUtilitairesFiches::IID);
}
