// The base that serves a user base: its current session read through the
// holder, and its loaded state announced to the impact notifier, which has
// the session manager complete the sessions waiting for the user base.
#include "userbase/sessions/BaseXiAvecSession.h"

#include <gtest/gtest.h>

#include "tests/database/BaseEssai.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/SessionsEssai.h"

namespace {

class TBaseAvecSessionEssai : public TBaseXiAvecSession {
  NV_CLASSE(TBaseAvecSessionEssai, TBaseXiAvecSession);

 public:
  using TBaseXiAvecSession::TBaseXiAvecSession;
  void DeclarerTables() override {
    Fiches = NewObject<nvtest::TTableFichesCS>();
    AjouterTable(Fiches);
  }
  nvtest::TTableFichesCS* Fiches = nullptr;
};

TEST(BaseXiAvecSessionTest, UnRemplisseurQuiAttendLaBaseRemplitQuandElleEstChargee) {
  RefPtr<IGestionSessionCourante> courante = CreerGestionSessionCourante();
  RefPtr<TNotifieurEventImpactantSession> impact = New<TNotifieurEventImpactantSession>();
  RefPtr<TGestionSessionsUtilisateurs> gestion = New<TGestionSessionsUtilisateurs>(
      nvtest::InformationServeurEssai(), courante, New<TNotifieurChangementSession>(),
      RefPtr<INotifieurEventImpactantSession>(impact.get()));
  gestion->AjouterInstanciateurQui(New<nvtest::TInstanciateurQuiEssai>());
  RefPtr<nvtest::TRemplisseurEssai> remplisseur = New<nvtest::TRemplisseurEssai>(false);
  gestion->AjouterRemplisseurSession(RefPtr<IRemplisseurSessionUtilisateur>(remplisseur.get()));

  nvtest::TBaseTenue<TBaseAvecSessionEssai> base(0, RefPtr<IAccesseurLectureSessionCourante>(courante.get()),
                                                 RefPtr<INotifieurEventImpactantSession>(impact.get()));
  // No current session: none, and what needs one refuses.
  EXPECT_FALSE(base->GetSession());
  EXPECT_EQ(nvtest::MessageLeve([&] { base->GetQui(); }), u"Session invalide");

  RefPtr<ISessionUtilisateur> applicative = gestion->CreerSessionApplicative();
  EXPECT_EQ(base->GetSession(), applicative);
  EXPECT_EQ(base->GetQui(), applicative->GetQui());
  EXPECT_EQ(base->GetExtensionsSession(), applicative->GetExtensions());

  remplisseur->Pret = true;  // the user base arrived, not yet announced
  EXPECT_FALSE(applicative->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
  base->SignalerChargement(0);  // not loaded: nothing
  EXPECT_FALSE(applicative->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
  base->SignalerChargement(1);
  EXPECT_EQ(base->EtatChargement(), 1);
  EXPECT_TRUE(applicative->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
  EXPECT_EQ(remplisseur->Remplissages, 1);
}

TEST(BaseXiAvecSessionTest, SansNotifieurLeChargementNAnnonceRien) {
  RefPtr<IGestionSessionCourante> courante = CreerGestionSessionCourante();
  nvtest::TBaseTenue<TBaseAvecSessionEssai> base(0, RefPtr<IAccesseurLectureSessionCourante>(courante.get()), nullptr);
  base->SignalerChargement(1);
  EXPECT_EQ(base->EtatChargement(), 1);
}

}  // namespace
