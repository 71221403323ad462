// The Windows-service parameters of a web-publication service, as the
// web-service entity makes them (its identity, an account, an explicit name)
// and as the root entity's instantiator makes them for a publication from
// its GUID alone (no account, no name): identifier, display name and its
// instance name, command line, description, dependency, account.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "administration/publication/ParametresServiceNTServiceWeb.h"
#include "application/information/ImplInformationApplication.h"
#include "platform/core/Guid.h"
#include "tests/support/TestSupport.h"

namespace {

RefPtr<IInformationApplication> IdentiteServiceWebParametres() {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_ServiceWeb, TypeVersion::Create({2026, 3, 1, 7}), win64,
                                      FRANCE, sedAucune);
}

// Hears what an installation reports.
class TEcouteurParametresServiceEssai : public TAvecInterfaces<TObjetInterfacable, IEcouteurParametresServiceNT> {
 public:
  TEcouteurParametresServiceEssai() : TAvecInterfaces(true) {}
  void SurNotification(int32_t ACode, int32_t AValeur, StringView ATexte) override {
    Notes.push_back(IntToStr(ACode) + u"/" + IntToStr(AValeur) + u"/" + String(ATexte));
  }
  std::vector<String> Notes;
};

TEST(ParametresServiceNTServiceWeb, LesParametresDirectsEtCeuxDeLInstanciateur) {
  const String guid = GUIDToString(NewGUID());
  RefPtr<IInformationApplication> information = IdentiteServiceWebParametres();
  const String executable = u"C:\\Program Files\\Norvane\\ServiceWeb.exe";
  RefPtr<IInstanciateurParametresServiceNT> instanciateur =
      New<TGestionInstanciateurParametresServiceNTServiceWebTS>()->CreerInstanciateur(information, nullptr, nullptr,
                                                                                      executable);
  ASSERT_TRUE(instanciateur);
  struct Cas {
    const char* nom;
    std::function<RefPtr<IParametresServicesNT>()> creer;
    String login, motDePasse, instance;
  };
  const Cas cas[] = {
      {"direct, avec compte et nom",
       [&] {
         return ParametresServiceNTServiceWeb(information.get(), nullptr, nullptr, guid, executable,
                                              TypeLoginChiffre::Create(u"NORVANE\\web"),
                                              TypeMotDePasseChiffre::Create(u"s3cret"), u"Lycée - SW");
       },
       u"NORVANE\\web", u"s3cret", u"Lycée - SW"},
      {"direct, sans nom",
       [&] {
         return ParametresServiceNTServiceWeb(information.get(), nullptr, nullptr, guid, executable, TypeLoginChiffre(),
                                              TypeMotDePasseChiffre(), u"");
       },
       u"", u"", guid},
      {"instanciateur (mode lanceur)", [&] { return instanciateur->CreerParametres(guid); }, u"", u"", guid},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    RefPtr<IParametresServicesNT> p = c.creer();
    ASSERT_TRUE(p);
    // The identifier: the prefix, the version's first two numbers and the
    // checksum of the service identifier; the display name carries the instance.
    const String identifiant = p->GetIdentifiant();
    EXPECT_TRUE(identifiant.starts_with(u"SVCWEBTS20263Service")) << ToUtf8(identifiant);
    EXPECT_EQ(identifiant, IdentifiantServiceMultiServeur(u"SVCWEBTS", information->GetVersion(), guid));
    const String suffixe = identifiant.substr(String(u"SVCWEBTS20263Service").size());
    EXPECT_EQ(p->GetTitreService(), u"Service Web TS 20263 " + c.instance + u" (" + suffixe + u")");
    EXPECT_EQ(p->GetDescription(),
              u"Service web TESSARO. Gestion de plannings annuels pour l'enseignement supérieur et la formation.");
    EXPECT_EQ(p->GetExecutable(), executable);
    EXPECT_EQ(p->GetParametresLigneDeCommande(), u" -Serveur \"" + guid + u"\"");
    EXPECT_EQ(p->GetDependances(), std::vector<String>{u"HTTP"});
    // No account: no bytes at all (the service runs as the system's account).
    if (c.login.empty()) {
      EXPECT_TRUE(p->GetCompte().FValeurChiffree.empty());
      EXPECT_TRUE(p->GetMotDePasseCompte().FValeurChiffree.empty());
    } else {
      EXPECT_EQ(p->GetCompte().GetValeur(), c.login);
      EXPECT_EQ(p->GetMotDePasseCompte().GetValeur(), c.motDePasse);
    }
  }
}

TEST(ParametresServiceNTServiceWeb, LInstanciateurGardeSonEcouteurEtRienSansIdentite) {
  RefPtr<TEcouteurParametresServiceEssai> ecouteur = New<TEcouteurParametresServiceEssai>();
  RefPtr<IGestionInstanciateurParametresServiceNT> gestion =
      New<TGestionInstanciateurParametresServiceNTServiceWebTS>();
  RefPtr<IInstanciateurParametresServiceNT> instanciateur =
      gestion->CreerInstanciateur(IdentiteServiceWebParametres(), RefPtr<IEcouteurParametresServiceNT>(ecouteur.get()),
                                  nullptr, u"/opt/norvane/ServiceWeb");
  // Two services of one instantiator are two services: each its own identifier.
  const String premier = GUIDToString(NewGUID()), second = GUIDToString(NewGUID());
  RefPtr<IParametresServicesNT> p1 = instanciateur->CreerParametres(premier);
  RefPtr<IParametresServicesNT> p2 = instanciateur->CreerParametres(second);
  ASSERT_TRUE(p1 && p2);
  EXPECT_NE(p1->GetIdentifiant(), p2->GetIdentifiant());
  p1->Notifier(3, 42, u"Service créé");
  EXPECT_EQ(ecouteur->Notes, std::vector<String>{u"3/42/Service créé"});
  // Nothing names a service without the application's identity.
  EXPECT_FALSE(
      gestion->CreerInstanciateur(nullptr, nullptr, nullptr, u"/opt/norvane/ServiceWeb")->CreerParametres(premier));
}

}  // namespace
