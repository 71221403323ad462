// Base instantiators: one published base at a time, the base's interlocutor
// linked to the application's on publication and released on closing, the
// interlocutor that serves an opened base, and the defaults a persistent base
// receives from its instantiator.
#include <gtest/gtest.h>

#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "database/InitialisationDatabase.h"
#include "database/bases/SessionDeTravail.h"
#include "serialisation/Serialisation.h"
#include "tests/database/NetBaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

bool Relies(IInterlocuteur* a, IInterlocuteur* b) {
  for (const RefPtr<IInterlocuteur>& i : a->GetCiblesConnectees())
    if (i.get() == b) return true;
  return false;
}

class InstanciateurBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
  }
  // The application's interlocutors belong to the application, which switches
  // them off at its end: an active one keeps references to itself (its
  // services, its context) until then.
  void TearDown() override {
    for (const RefPtr<TInterlocuteur>& i : FActifs)
      if (i->EstConnecte()) i->Activer(false);
  }
  RefPtr<TInterlocuteur> InterlocuteurFonctions(int32_t AFonctions) {
    RefPtr<TInterlocuteur> i = New<TInterlocuteur>(AFonctions, nullptr, nullptr, false);
    FActifs.push_back(i);
    return i;
  }
  RefPtr<TInstanciateurBaseEssai> instanciateur = InstanciateurEssai();

 private:
  std::vector<RefPtr<TInterlocuteur>> FActifs;
};

}  // namespace

TEST_F(InstanciateurBaseTest, UneSeuleBasePublieeALaFois) {
  TBaseFichierEssai a(instanciateur);
  TBaseFichierEssai b(instanciateur);
  instanciateur->Publier(nullptr, false);
  EXPECT_EQ(instanciateur->GetBasePubliee(), nullptr);
  instanciateur->Publier(a.NetBase, false);
  instanciateur->Publier(a.NetBase, false);
  EXPECT_EQ(instanciateur->GetBasePubliee(), a.NetBase);
  EXPECT_TRUE(a->EstPubliee());
  AttendreErreur<Exception>([&] { instanciateur->Publier(b.NetBase, false); }, u"Impossible de publier deux bases");
  EXPECT_EQ(instanciateur->GetBasePubliee(), a.NetBase);
  EXPECT_TRUE(a->EstPubliee());
  EXPECT_FALSE(b->EstPubliee());
  instanciateur->Publier(nullptr, false);
  instanciateur->Publier(b.NetBase, false);
  EXPECT_FALSE(a->EstPubliee());
  EXPECT_TRUE(b->EstPubliee());
  // Closing the published base withdraws its publication.
  b->FermerBase();
  EXPECT_EQ(instanciateur->GetBasePubliee(), nullptr);
  EXPECT_FALSE(b->EstPubliee());
}

TEST_F(InstanciateurBaseTest, LaPublicationRelieLInterlocuteurDeLaBaseACeluiDeLApplication) {
  RefPtr<TInterlocuteur> application = InterlocuteurFonctions(8);
  instanciateur->InterlocuteurApplication = application;
  TBaseFichierEssai a(instanciateur);
  RefPtr<TInterlocuteur> propre = InterlocuteurFonctions(4);
  a->SetInterlocuteur(propre.get());
  instanciateur->Publier(a.NetBase, true);
  EXPECT_EQ(propre->GetContexteSerialisation().get(), a->GetContexteSerialisation().get());
  EXPECT_TRUE(Relies(application.get(), propre.get()));
  EXPECT_TRUE(Relies(propre.get(), application.get()));
  instanciateur->Publier(nullptr, true);
  EXPECT_EQ(propre->GetContexteSerialisation(), nullptr);
  EXPECT_FALSE(Relies(application.get(), propre.get()));
  EXPECT_FALSE(Relies(propre.get(), application.get()));
}

TEST_F(InstanciateurBaseTest, LInterlocuteurQuiSertUneBaseOuverte) {
  RefPtr<TInterlocuteur> application = InterlocuteurFonctions(8);
  RefPtr<TInterlocuteur> serveur = InterlocuteurFonctions(4 | 16);
  instanciateur->InterlocuteurApplication = application;
  TBaseFichierEssai a(instanciateur);
  RefPtr<TInterlocuteur> propre = InterlocuteurFonctions(4);
  a->SetInterlocuteur(propre.get());
  // No interlocutor of the base's functions among the application's.
  AttendreErreur<Exception>([&] { instanciateur->SurOuvertureBase(a.NetBase); }, LoadResString(SInterlocuteurNonTrouve));
  RelierInterlocuteurs(application.get(), serveur.get());
  instanciateur->SurOuvertureBase(a.NetBase);
  EXPECT_EQ(a->GetInterlocuteurPublication().get(), static_cast<IInterlocuteur*>(serveur.get()));
  EXPECT_EQ(serveur->GetContexteSerialisation().get(), a->GetContexteSerialisation().get());
  EXPECT_EQ(a->InterlocuteurPublie().get(), static_cast<IInterlocuteur*>(serveur.get()));
  // Locking updates gives the context again.
  serveur->SetContexteSerialisation(nullptr);
  a->VerrouillerModifications();
  EXPECT_EQ(serveur->GetContexteSerialisation().get(), a->GetContexteSerialisation().get());
  a->DeverrouillerModifications();
  // Closing: the publication interlocutor released, the own one switched off.
  instanciateur->SurFermetureBase(a.NetBase, false);
  EXPECT_EQ(a->GetInterlocuteurPublication(), nullptr);
  EXPECT_EQ(serveur->GetContexteSerialisation(), nullptr);
  EXPECT_FALSE(propre->EstConnecte());
  // Before an open, the base's interlocutor is switched on again.
  instanciateur->DetacherBase(a.NetBase, 0, 0);
  EXPECT_TRUE(propre->EstConnecte());
  // A base whose interlocutor carries no function is served by none: nothing to look for.
  TBaseFichierEssai sansFonction(instanciateur);
  RefPtr<TInterlocuteur> propreSansFonction = InterlocuteurFonctions(0);
  sansFonction->SetInterlocuteur(propreSansFonction.get());
  instanciateur->SurOuvertureBase(sansFonction.NetBase);
  sansFonction->VerrouillerModifications();
  sansFonction->DeverrouillerModifications();
  EXPECT_EQ(sansFonction->GetInterlocuteurPublication(), nullptr);
  sansFonction->SetInterlocuteur(nullptr);
  // A remote copy is left alone.
  TBaseFichierEssai copie(instanciateur, 1);
  RefPtr<TInterlocuteur> propreCopie = InterlocuteurFonctions(4);
  copie->SetInterlocuteur(propreCopie.get());
  instanciateur->SurOuvertureBase(copie.NetBase);
  EXPECT_EQ(copie->GetInterlocuteurPublication(), nullptr);
  a->SetInterlocuteur(nullptr);
  copie->SetInterlocuteur(nullptr);
  DelierInterlocuteurs(application.get(), serveur.get());
}

TEST_F(InstanciateurBaseTest, LesValeursParDefautDUnInstanciateur) {
  struct TCible : TAvecInterfaces<TObjetInterfacable, ICibleNotificationsInstanciateur> {
    TCible() : TAvecInterfaces(true) {}
    void PremiereNotification(TNetBase*, int32_t a, int32_t b) override { Recues.push_back("1:" + std::to_string(a + b)); }
    void SecondeNotification(TNetBase*, int32_t a, int32_t b) override { Recues.push_back("2:" + std::to_string(a * b)); }
    std::vector<std::string> Recues;
  };
  RefPtr<TCible> cible = New<TCible>();
  // The forwarding target is a construction argument of the base class: a
  // direct instance checks it.
  class TDirect : public TCustomInstanciateurBase {
   public:
    explicit TDirect(RefPtr<ICibleNotificationsInstanciateur> ACible) : TCustomInstanciateurBase(nullptr, nullptr, ACible) {}
    void Instancier(int32_t, TBaseXi*&, TNetBase*&) override {}
    bool GetInterlocuteurApplication(RefPtr<IInterlocuteur>&) override { return false; }
    RefPtr<IFichierNetBase> CreerFichier(TNetBase*) override { return nullptr; }
  };
  RefPtr<TDirect> direct = New<TDirect>(RefPtr<ICibleNotificationsInstanciateur>(cible.get()));
  direct->PremiereNotification(nullptr, 2, 3);
  direct->SecondeNotification(nullptr, 2, 3);
  EXPECT_EQ(cible->Recues, (std::vector<std::string>{"1:5", "2:6"}));
  std::vector<TypeModeOuvertureFichier> modes = {GOF_LectureSeule, GOF_LectureSeule};
  direct->ModesOuvertureFichier(modes);
  EXPECT_EQ(modes, std::vector<TypeModeOuvertureFichier>{GOF_LectureEcriture});
  EXPECT_TRUE(direct->AutoriseOperation(7));
  EXPECT_EQ(direct->CreerListeFormatterClass(), nullptr);
  EXPECT_EQ(direct->FournirRapportVerification(nullptr), nullptr);

  // The work session of a base: over its in-memory base, opened and closed.
  TBaseFichierEssai a(instanciateur);
  ASSERT_TRUE(a->GetSessionDeTravail());
  a->GetSessionDeTravail()->Ouvrir();
  EXPECT_TRUE(a->GetSessionDeTravail()->EstOuverte());
  a->GetSessionDeTravail()->Fermer();
  EXPECT_FALSE(a->GetSessionDeTravail()->EstOuverte());
  EXPECT_EQ(GenreAccesModeOuverture(GOF_LectureSeule), 1);
  EXPECT_EQ(GenreAccesModeOuverture(GOF_LectureSeuleExclusive), 0);
  EXPECT_EQ(GenreAccesModeOuverture(GOF_LectureEcriture), 2);
  EXPECT_EQ(GenreAccesModeOuverture(GOF_LectureEcritureExclusive), 3);
}

TEST_F(InstanciateurBaseTest, UneBaseSansPersonnalisationNEstJamaisPubliee) {
  instanciateur->Options = TNetBase::kOptionSansPersonnalisation;
  TBaseFichierEssai a(instanciateur);
  EXPECT_EQ(a->GetPersonnalisation(), nullptr);
  // Consulted at construction all the same: the file and its classes are there.
  EXPECT_TRUE(a.Fichier());
  RefPtr<TInterlocuteur> propre = InterlocuteurFonctions(4);
  a->SetInterlocuteur(propre.get());
  EXPECT_EQ(a->InterlocuteurPublie(), nullptr);
  AttendreErreur<Exception>([&] { a->Initialiser(); }, LoadResString(SPersonnalisationAbsente));
  a->SetInterlocuteur(nullptr);
}
