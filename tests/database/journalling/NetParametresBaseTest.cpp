// The persistence of a base's parameter sets: a change becomes an "MP"
// command on "PARAMBASE", replayed on the set; the set's name in a base file;
// the blocks "PARAMBASE" and "NOTIFICATIONS" and their empty sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/remote/GestionnaireReponsesServicesInvocables.h"
#include "communication/InitialisationCommunication.h"
#include "database/InitialisationDatabase.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseTransEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

class NetParametresBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    dossier = FreshFolder("netparametresbase");
  }
  fs::path dossier;
};

class TAttenteNotificationEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAttenteNotificationEssai() : TAvecInterfaces(true) {}
  int32_t Fins = 0;
  void RecevoirReponse(int32_t, IContexteSerialisation*, const TBytes&, int32_t) override {}
  void RecevoirException(std::unique_ptr<Exception>) override {}
  void Terminer(bool, const String&) override { ++Fins; }
};

std::vector<uint8_t> TexteBinaire(const std::string& s) {
  std::vector<uint8_t> o = {static_cast<uint8_t>(s.size()), 0, 0, 0};
  o.insert(o.end(), s.begin(), s.end());
  return o;
}

}  // namespace

TEST_F(NetParametresBaseTest, UnChangementDeParametreDevientUnMPRejoueSurLeJeu) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  const fs::path chemin = dossier / "parametres.base";
  b->CreerEtEnregistrer(CheminDepuisNatif(chemin.string()), {}, nullptr, nullptr, 0, 0, 0, false, nullptr);
  // The set answers to the base: its persistence and its transactions.
  TParametresEssai* parametres = b.Base->Parametres;
  EXPECT_NE(parametres->GetPersistance(), nullptr);
  EXPECT_NE(parametres->GetBaseTrans(), nullptr);
  // Without diffusion a change stands as a plain change.
  parametres->SetTailleMin(10);
  RefPtr<TEcrivainDirectEssai> ecrivain = New<TEcrivainDirectEssai>(b.NetBase);
  b->AffecterEcrivainDirect(ecrivain.get(), nullptr);
  EXPECT_TRUE(ecrivain->Commandes.empty());
  b->SetDiffusionCommandes(true, 0, 0);
  parametres->SetTailleMin(12);
  parametres->SetActif(true);
  ASSERT_EQ(ecrivain->Commandes.size(), 2u);

  // Read back: the file's commands reach the set through "PARAMBASE".
  TBaseTransEssai relue{InstanciateurTransEssai()};
  relue->LireBaseDepuisFichiers(CheminDepuisNatif(chemin.string()), {GOF_LectureSeule}, nullptr, 0, 0, 0, false,
                                nullptr, nullptr);
  EXPECT_EQ(relue.Base->Parametres->TailleMin, 12);
  EXPECT_TRUE(relue.Base->Parametres->Actif);

  // A parameter change inside a rolled-back transaction: value and command go.
  RefPtr<ITransactionBase> t = b->DemarrerTransaction(false);
  parametres->SetTailleMin(99);
  t->Rollback();
  EXPECT_EQ(parametres->TailleMin, 12);
  EXPECT_EQ(ecrivain->Commandes.size(), 2u);
}

TEST_F(NetParametresBaseTest, LesReponsesDeLaPersistanceDUnJeu) {
  TParametresEssai* sansBase = NewObject<TParametresEssai>();
  {
    RefPtr<TNetParametresBase> seul = New<TNetParametresBase>(nullptr, u"Seul", sansBase);
    // Without base: a plain change, nothing to notify, no base.
    EXPECT_TRUE(seul->ModificationDirecte());
    EXPECT_FALSE(seul->EstCopieDistante());
    EXPECT_EQ(seul->GetNomBase(), u"");
    EXPECT_FALSE(seul->EstBaseChargee());
    seul->Detacher();
  }
  sansBase->Free();

  TBaseTransEssai b{InstanciateurTransEssai(), 2};
  TNetParametresBase* p = b->BlocParametres()->Dictionnaire().GetParametre(u"TParametresEssai");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->EstCopieDistante());
  EXPECT_FALSE(p->EstBaseChargee());
  b->SetDiffusionCommandes(true, 0, 0);
  EXPECT_FALSE(p->ModificationDirecte());
  // A set of another name cannot go in twice; an unknown set is none.
  EXPECT_THROW(b->BlocParametres()->AjouterNetParametresBase(New<TNetParametresBase>(b.NetBase, u"TParametresEssai", nullptr)),
               EListError);
  EXPECT_EQ(b->BlocParametres()->Dictionnaire().GetParametre(u"tparametresessai"), nullptr);
  EXPECT_EQ(b->BlocParametres()->Dictionnaire().Count(), 1);
}

TEST_F(NetParametresBaseTest, LeNomDuJeuSeRelitSansEgardALaCasse) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  TNetParametresBase* p = b->BlocParametres()->Dictionnaire().GetParametre(u"TParametresEssai");
  struct Cas {
    const char16_t* Ecrit;
    bool Accepte;
  };
  const Cas cas[] = {{u"TParametresEssai", true}, {u"TPARAMETRESESSAI", true}, {u"TParametresAutre", false}};
  for (const Cas& c : cas) {
    TBinaryFormatter f(TEncoding::UTF8(), new TFluxMemoire(), true);
    f.EcrireString(c.Ecrit);
    f.GetFlux()->SetPosition(0);
    const String message = MessageLeve([&] { p->LireEnteteParametres(f.CommeIFormatter()); });
    EXPECT_EQ(message, c.Accepte ? u"(rien)" : u"Nom de paramètres de base incorrect (décalage ?)") << ToUtf8(c.Ecrit);
  }
  TBinaryFormatter f(TEncoding::UTF8(), new TFluxMemoire(), true);
  p->EcrireEnteteParametres(f.CommeIFormatter());
  EXPECT_EQ(static_cast<TFluxMemoire*>(f.GetFlux())->Octets(), TexteBinaire("TParametresEssai"));
}

TEST_F(NetParametresBaseTest, LesBlocsParametresEtNotificationsOntUneSectionVide) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  const fs::path chemin = dossier / "sections.base";
  b->CreerEtEnregistrer(CheminDepuisNatif(chemin.string()), {}, nullptr, nullptr, 0, 0, 0, false, nullptr);
  const std::vector<uint8_t> octets = OctetsFichier(chemin);
  for (const auto& [nom, classe] : {std::pair{"PARAMBASE", "TNetDonneeParametresBase"},
                                    std::pair{"NOTIFICATIONS", "TNetDonneeNotification"}}) {
    std::vector<uint8_t> section = TexteBinaire("DATA");
    for (const auto& partie : {TexteBinaire(nom), TexteBinaire(classe), std::vector<uint8_t>{0, 0, 0, 0}})
      section.insert(section.end(), partie.begin(), partie.end());
    EXPECT_NE(std::search(octets.begin(), octets.end(), section.begin(), section.end()), octets.end()) << nom;
  }
}

TEST_F(NetParametresBaseTest, UnMPSurUnJeuInconnuEstIgnoreEtUnNOEstExecuteAvecLInterlocuteur) {
  RecenserCommunication();
  TBaseTransEssai b{InstanciateurTransEssai()};
  TCustomNetDonnee* bloc = b->BlocParametres();
  RefPtr<TCommandeModificationParametreBase> inconnu = CommandeMP(bloc, 1, 3);
  inconnu->NomParametres = u"Inconnu";
  EXPECT_EQ(bloc->TraiterCommande(inconnu.get()), nullptr);
  EXPECT_EQ(b.Base->Parametres->TailleMin, 8);
  EXPECT_EQ(bloc->TraiterCommande(CommandeMP(bloc, 1, 3).get()), nullptr);
  EXPECT_EQ(b.Base->Parametres->TailleMin, 3);

  // "NO": executed with the base's interlocutor: a response ends its pending exchange.
  RefPtr<TInterlocuteur> interlocuteur = New<TInterlocuteur>(1, nullptr, nullptr, false);
  b->SetInterlocuteur(interlocuteur.get());
  TCustomNetDonnee* notifications = b->GetNetDonnee(u"NOTIFICATIONS");
  ASSERT_NE(notifications, nullptr);
  RefPtr<TAttenteNotificationEssai> attente = New<TAttenteNotificationEssai>();
  const int32_t echange = interlocuteur->GetGestionnaireReponses()->Enregistrer(attente.get());
  RefPtr<TCommandeNotification> no = CommandeNO(notifications, echange);
  no->Autorisations = kAutorisationNotificationReponse;
  no->IndiceMethode = -1;
  // Not an addressee: nothing happens.
  no->Destinataires = {NewGUID()};
  EXPECT_EQ(notifications->TraiterCommande(no.get()), nullptr);
  EXPECT_EQ(attente->Fins, 0);
  no->Destinataires = {interlocuteur->GetIdentifiant()};
  EXPECT_EQ(notifications->TraiterCommande(no.get()), nullptr);
  EXPECT_EQ(attente->Fins, 1);
  b->SetInterlocuteur(nullptr);
}

// A base opened while another interlocutor of the application serves its
// functions is published on that one: its calls leave with that
// interlocutor's identifier, so the server's notifications are addressed to
// it, and they reach it without the serving interlocutor knowing the base's
// own (nothing outside the process ever learns that one). Once closed, the
// base's own interlocutor takes them again.
TEST_F(NetParametresBaseTest, UnNOVaALInterlocuteurQuiSertLaBaseOuvertePuisASonPropreApresLaFermeture) {
  RecenserCommunication();
  RefPtr<TInstanciateurBaseTransEssai> instanciateur = InstanciateurTransEssai();
  RefPtr<TInterlocuteur> application = New<TInterlocuteur>(8, nullptr, nullptr, false);
  RefPtr<TInterlocuteur> serveur = New<TInterlocuteur>(4 | 16, nullptr, nullptr, false);
  RefPtr<TInterlocuteur> propre = New<TInterlocuteur>(4, nullptr, nullptr, false);
  instanciateur->InterlocuteurApplication = application;
  RelierInterlocuteurs(application.get(), serveur.get());
  {
    TBaseTransEssai b{instanciateur};
    b->SetInterlocuteur(propre.get());
    TCustomNetDonnee* notifications = b->GetNetDonnee(u"NOTIFICATIONS");
    ASSERT_NE(notifications, nullptr);
    const auto reponse = [&](TInterlocuteur* ADestinataire, TInterlocuteur* AAttendant) {
      RefPtr<TAttenteNotificationEssai> attente = New<TAttenteNotificationEssai>();
      const int32_t echange = AAttendant->GetGestionnaireReponses()->Enregistrer(attente.get());
      RefPtr<TCommandeNotification> no = CommandeNO(notifications, echange);
      no->Autorisations = kAutorisationNotificationReponse;
      no->IndiceMethode = -1;
      no->Destinataires = {ADestinataire->GetIdentifiant()};
      EXPECT_EQ(notifications->TraiterCommande(no.get()), nullptr);
      const int32_t fins = attente->Fins;
      if (fins == 0) AAttendant->GetGestionnaireReponses()->Interrompre(echange, false, u"");
      return fins;
    };

    instanciateur->SurOuvertureBase(b.NetBase);
    ASSERT_EQ(b->InterlocuteurPublie().get(), static_cast<IInterlocuteur*>(serveur.get()));
    EXPECT_EQ(reponse(serveur.get(), serveur.get()), 1);

    instanciateur->SurFermetureBase(b.NetBase, false);
    instanciateur->DetacherBase(b.NetBase, 0, 0);
    ASSERT_EQ(b->InterlocuteurPublie().get(), static_cast<IInterlocuteur*>(propre.get()));
    // Addressed to the interlocutor that no longer serves the base: not this base's any more.
    EXPECT_EQ(reponse(serveur.get(), serveur.get()), 0);
    EXPECT_EQ(reponse(propre.get(), propre.get()), 1);
    b->SetInterlocuteur(nullptr);
  }
  DelierInterlocuteurs(application.get(), serveur.get());
  for (TInterlocuteur* i : {application.get(), serveur.get(), propre.get()})
    if (i->EstConnecte()) i->Activer(false);
}
