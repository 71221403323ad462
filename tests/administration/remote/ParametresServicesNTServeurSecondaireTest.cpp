// The instance name in the display name of a secondary server's service: the
// explicit name or the GUID, replaced by the published name only when a loaded
// user base knows the secondary server and its data server.
#include "administration/remote/ParametresServicesNTServeurSecondaire.h"

#include <gtest/gtest.h>

#include "application/information/ImplInformationApplication.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/BaseUTIEssai.h"

namespace {

// Presents the test's user base to the code that looks up published names. Chargee only changes
// what BaseChargee answers: the tables stay filled, so the case marked as not loaded shows that
// the flag itself is obeyed, not that a table was empty.
class TFournisseurServeursUTIEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurServeursUTI> {
 public:
  explicit TFournisseurServeursUTIEssai(nvtest::TBaseUTIEssai* ABase) : TAvecInterfaces(true), FBase(ABase) {}
  bool BaseChargee() override { return Chargee; }
  TXiServeurDonnees* GetServeursDonnees() override { return FBase->Serveurs; }
  TXiServeurSecondaire* GetServeursSecondaires() override { return FBase->Secondaires; }
  bool Chargee = true;

 private:
  // Not owned: the test declares the base before the provider, so the base outlives it.
  nvtest::TBaseUTIEssai* FBase;
};

// Fixes everything except the three inputs the instance name depends on. The title expected by the
// test starts with "Norvane 20240", so the product name and the version given here have to change
// together with it.
RefPtr<TParametresServicesNTServeurSecondaire> ParametresSecondaire(StringView ANomExplicite, const GUID& AGUID,
                                                                    IFournisseurServeursUTI* AFournisseur) {
  auto information = New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb,
                                                  TypeVersion::Create({2024, 0, 5, 0}), win64, FRANCE, sedAucune);
  return New<TParametresServicesNTServeurSecondaire>(information.get(), nullptr, u"SW", u"P", u"Norvane",
                                                     u"Le service web", u"C:\\P\\SW.exe", std::vector<String>{},
                                                     TypeLoginChiffre(), TypeMotDePasseChiffre(), ANomExplicite, AGUID,
                                                     AFournisseur);
}

}  // namespace

TEST(ParametresServicesNTServeurSecondaire, NomDInstance) {
  nvtest::TBaseUTITenue base;
  TypeServeurDonnees donnees = base->Serveurs->ArticleVide();
  donnees.GUID = GUIDToString(NewGUID());
  donnees.NomSysteme = u"SRV1";
  donnees.NomPublie = u"Serveur 1";
  // The data server is created first because its number is what ties the secondary server to it
  // below.
  const uint32_t numeroDonnees = base->Serveurs->CreerArticle(donnees);

  const GUID connu = NewGUID();
  TypeServeurSecondaire publie = base->Secondaires->ArticleVide();
  publie.GUID = GUIDToString(connu);
  publie.NomPublie = u"SRV1 - SW";
  publie.Genre = GSS_ServeurServiceWeb;
  publie.NumeroServeurDonnees = numeroDonnees;
  base->Secondaires->CreerArticle(publie);

  auto fournisseur = New<TFournisseurServeursUTIEssai>(base.Base);
  const GUID inconnu = NewGUID();
  struct Cas {
    const char* nom;
    const char16_t* explicite;
    GUID guid;
    bool avecFournisseur;
    bool chargee;
    String attendu;
  };
  // The GUID connu serves in the first four rows, so between "Publication" and "SRV1 - SW" only
  // the provider and its loaded flag differ. The last row has a loaded base that does not hold the
  // GUID, and expects the GUID's own text.
  const Cas cas[] = {
      {"nom explicite sans base", u"Publication", connu, false, true, u"Publication"},
      {"GUID sans nom ni base", u"", connu, false, true, GUIDToString(connu)},
      {"publié", u"Publication", connu, true, true, u"SRV1 - SW"},
      {"base non chargée", u"Publication", connu, true, false, u"Publication"},
      {"inconnu de la base", u"", inconnu, true, true, GUIDToString(inconnu)},
  };
  for (const Cas& c : cas) {
    // One provider serves all the rows, so each row sets the flag again before its parameters are
    // built.
    fournisseur->Chargee = c.chargee;
    auto p = ParametresSecondaire(c.explicite, c.guid, c.avecFournisseur ? fournisseur.get() : nullptr);
    EXPECT_EQ(p->GetNomInstance(), c.attendu) << c.nom;
    // The display name carries it.
    const String titre = p->GetTitre();
    EXPECT_TRUE(titre.starts_with(u"Norvane 20240 " + c.attendu + u" (")) << c.nom << " " << ToUtf8(titre);
  }
}
