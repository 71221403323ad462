// The update settings of a managed web-publication server, on a real form,
// over an entity connected to the test server (offering its update client)
// by its real pipe: the screen
// shows the server's settings, a change made in the screen reaches the
// server (not the local update service), the journal is the server's, and
// a server without the service makes the frame fail.
#include <gtest/gtest.h>

#include "application/update/I_ServiceASConfigMaj.h"
#include "console/entities/FrameConfigMajAS.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/panels/NVSkinPanel.h"
#include "tests/console/entities/EntitesServeurEssai.h"

namespace {

using essai_entites::TEntitesServeurEssai;
using nvtest::TServeurEssaiAdministration;

class FrameConfigMajAS : public TEntitesServeurEssai {
 protected:
  // Connected to the server, logged in, its update tab open.
  template <typename TEntite>
  void Ouvrir(TServeurEssaiAdministration& AServeur, TEntite& AEntite, TFrameConfigMajAS*& AFrame) {
    ASSERT_TRUE(AServeur.Pret()) << AServeur.LigneAnnonce();
    AEntite = Entite(AServeur.Tube());
    ASSERT_TRUE(Connecter(AEntite.get(), true)) << ToUtf8(AEntite->DerniereErreur());
    AFrame = Frame<TFrameConfigMajAS>(AEntite.get(), u"MISEAJOUR");
    ASSERT_NE(AFrame, nullptr);
  }
};

// What the server holds now, read by a call of its own.
TypeParamClientSvcMaj ParamDuServeur(TGestionServeurAdministre* AEntite) {
  TypeParamClientSvcMaj param{};
  bool connecte = false;
  TypeVersion meilleure;
  AEntite->GetService<IServiceASConfigMaj>()->GetInformations(param, connecte, meilleure);
  return param;
}

TEST_F(FrameConfigMajAS, DecocherLaMiseAJourAutomatiqueEnvoieSetParamAuServeur) {
  TServeurEssaiAdministration serveur({"--config-maj"});
  decltype(Entite(serveur.Tube())) entite;
  TFrameConfigMajAS* frame = nullptr;
  ASSERT_NO_FATAL_FAILURE(Ouvrir(serveur, entite, frame));

  // The server's settings: automatic, at the fixed hour 3:00.
  EXPECT_FALSE(frame->ModeExpert());
  ASSERT_TRUE(frame->PanneauHeureFixe()->Visible());
  EXPECT_TRUE(frame->CaseHeureFixe()->Checked());
  EXPECT_EQ(frame->HeureMaj(), 180);
  EXPECT_TRUE(frame->GetPret()) << "connected to its update service, as the server says";

  essai_forms::Cliquer(frame->CaseHeureFixe(), 6, frame->CaseHeureFixe()->Height() / 2);
  essai_forms::Pomper();
  EXPECT_FALSE(frame->CaseHeureFixe()->Checked());
  const TypeParamClientSvcMaj param = ParamDuServeur(entite.get());
  EXPECT_FALSE(param.OptionsMaj.Contains(osmMajAutomatique));
  EXPECT_TRUE(param.OptionsMaj.Contains(osmMajHeureFixe));
  EXPECT_EQ(param.HeureMaj, 180);
  // Cached as sent: the screen reads the new value without waiting for the refresh.
  EXPECT_FALSE(frame->GetParam().OptionsMaj.Contains(osmMajAutomatique));

  // Checked again: back on the server; the periodic refresh reads the same.
  essai_forms::Cliquer(frame->CaseHeureFixe(), 6, frame->CaseHeureFixe()->Height() / 2);
  essai_forms::Pomper();
  EXPECT_TRUE(ParamDuServeur(entite.get()).OptionsMaj.Contains(osmMajAutomatique));
  Actualiser(entite.get());
  EXPECT_TRUE(frame->GetParam().OptionsMaj.Contains(osmMajAutomatique));

  // Gone with its tab: the entity's refresh no longer reaches it.
  delete frame;
  Actualiser(entite.get());
  EXPECT_EQ(Fiche->ComponentCount(), 0);
}

// The entity may go before its tab's frame (the window frees its frames
// later): the frame forgets it, and its destruction leaves it alone.
TEST_F(FrameConfigMajAS, LaFrameOublieLEntiteQuiDisparaitAvantElle) {
  TServeurEssaiAdministration serveur({"--config-maj"});
  decltype(Entite(serveur.Tube())) entite;
  TFrameConfigMajAS* frame = nullptr;
  ASSERT_NO_FATAL_FAILURE(Ouvrir(serveur, entite, frame));
  ASSERT_EQ(frame->Entite(), entite.get());
  entite.reset();
  EXPECT_EQ(frame->Entite(), nullptr);
  delete frame;
}

TEST_F(FrameConfigMajAS, LesOperationsSontCellesDuServeurOuRepondues) {
  TServeurEssaiAdministration serveur({"--config-maj"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube());
  ASSERT_TRUE(Connecter(entite.get(), true));
  auto* frame = Frame<TFrameConfigMajAS>(entite.get(), u"MISEAJOUR");
  ASSERT_NE(frame, nullptr);
  // Forwarded: the server's update journal (its update client's start, its first event).
  EXPECT_NE(frame->GetJournal({u"HIST"}, 0).find(u"<MESSAGE>Client de mise à jour démarré</MESSAGE>"), String::npos);
  EXPECT_TRUE(frame->ServiceTelechargementAccessible());
  // Answered here.
  EXPECT_EQ(frame->GetInformationApplication().get(), entite->InformationApplication().get());
  EXPECT_FALSE(frame->GetModeMaj());
  EXPECT_FALSE(frame->GetArretPourMajDemande());
  EXPECT_TRUE(frame->LaVersionEstInstallee(TypeVersion::Create({2027, 0, 0, 0})).empty());

  // A best version sent is kept by the server and by the cache.
  const TypeVersion version = TypeVersion::Create({2026, 1, 0, 0});
  frame->SetMeilleureVersion(version);
  EXPECT_EQ(frame->GetMeilleureVersion(), version);
  TypeParamClientSvcMaj param{};
  bool connecte = false;
  TypeVersion meilleure;
  entite->GetService<IServiceASConfigMaj>()->GetInformations(param, connecte, meilleure);
  EXPECT_EQ(meilleure, version);
}

TEST_F(FrameConfigMajAS, UnRefusDuServeurParvientALAppelant) {
  TServeurEssaiAdministration serveur({"--config-maj"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube());
  ASSERT_TRUE(Connecter(entite.get(), false));
  auto* frame = Frame<TFrameConfigMajAS>(entite.get(), u"MISEAJOUR");
  ASSERT_NE(frame, nullptr);
  TypeParamClientSvcMaj param = frame->GetParam();
  param.OptionsMaj = TypeOptionsSvcMaj{osmMajHeureFixe};
  // Not logged in: the server refuses; nothing is cached.
  EXPECT_ANY_THROW(frame->SetParam(param));
  EXPECT_TRUE(frame->GetParam().OptionsMaj.Contains(osmMajAutomatique));
  EXPECT_TRUE(ParamDuServeur(entite.get()).OptionsMaj.Contains(osmMajAutomatique));
}

TEST_F(FrameConfigMajAS, SansLeServiceDuServeurLaFrameNeSeFaitPas) {
  // No server on the pipe: the entity offers no service.
  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\ConfigMajAbsent");
  RefPtr<IInstanciateurFrameAS> instanciateur = InstanciateurFrameASPour(entite.get(), u"MISEAJOUR");
  ASSERT_TRUE(instanciateur);
  try {
    instanciateur->CreerFrame(Fiche.get());
    ADD_FAILURE() << "la frame s'est faite sans le service";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"Service non recensé"), String::npos) << ToUtf8(e.Message());
  }
  EXPECT_EQ(Fiche->ComponentCount(), 0) << "nothing left on the form";
}

}  // namespace
