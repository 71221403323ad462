// The network hop's enciphered messages, as its connector hands them to the
// facade: a request given in its parts (its parameters enciphered from where
// they lie) carries the very bytes of the whole request message enciphered at
// once, for every size of parameters and annexes and for both ciphers.
#include <gtest/gtest.h>

#include <vector>

#include "application/tcp/InterlocuteurReseau.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "communication/security/ChiffreurCanal.h"
#include "tests/support/TestSupport.h"

namespace {

// One call to EnvoyerMessageReseau, with its bytes copied so that they can be compared after the
// call has returned.
struct TMessageEnvoyeEtape {
  int32_t Ident = 0;
  GUID Source, Cible;
  int32_t IdEchange = 0, Autorisations = 0;
  TBytes Donnees;
};

// The facade's side of the connector: records what it is asked to send.
class TCommuniquantEtape : public TAvecInterfaces<TObjetInterfacable, ICommuniquantReseau> {
 public:
  TCommuniquantEtape() : TAvecInterfaces(true), FEvenements(geiAbandonner) {}
  std::vector<TMessageEnvoyeEtape> Envoyes;
  bool EstActif() override { return true; }
  void SetActif(bool) override {}
  // Points to a member of this object, so the manager lives exactly as long as the facade does.
  TGestionnaireInvocateursMultiples* GetGestionnaireEvenements() override { return &FEvenements; }
  void EnvoyerMessageReseau(int32_t AIdentConnexion, const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                            int32_t AAutorisations, std::span<const uint8_t> ADonnees) override {
    // The span is only borrowed for the duration of the call; keeping it instead of a copy could
    // leave the record pointing at freed or reused bytes.
    Envoyes.push_back({AIdentConnexion, AIdSource, AIdCible, AIdEchange, AAutorisations,
                       TBytes(ADonnees.begin(), ADonnees.end())});
  }
  void FermerConnexion(int32_t, const TypeInformationsFermetureCanal&, const String&) override {}

 private:
  TGestionnaireInvocateursMultiples FEvenements;
};

// Repeatable filler, reduced modulo 256: from 3 it gives 3, 10, 17. Different starting values keep
// parameters and annexes distinguishable, so swapping them would show.
TBytes OctetsEtape(size_t n, uint8_t depart) {
  TBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(depart + i * 7);
  return b;
}

TEST(IntermediaireReseau, RequestInPartsSendsTheBytesOfTheWholeRequest) {
  RefPtr<TCommuniquantEtape> communiquant = New<TCommuniquantEtape>();
  RefPtr<TConnecteurReseau> connecteur =
      New<TConnecteurReseau>(RefPtr<ICommuniquantReseau>(communiquant.get()), nullptr);
  // Lives without references until its detachment, as a connection's hop does.
  auto* etape = NewObject<TIntermediaireReseau>(nullptr, RefPtr<IConnecteurReseau>(connecteur.get()), 7, u"essai");
  const TBytes cle = OctetsEtape(16, 3);
  etape->AffecterChiffrement(cle);
  // Independent ciphers for computing the expected bytes: one made from the same key as the hop,
  // the other the default one, used for messages flagged FLAG_MISE_EN_PLACE.
  const RefPtr<IChiffreur> canal = CreerChiffreurCanal(cle);
  const RefPtr<IChiffreur> miseEnPlace = CreerChiffreurCanalParDefaut();

  const GUID source = NewGUID(), cible = NewGUID(), service = NewGUID();
  struct TCas {
    size_t Parametres, Annexes;
    int32_t Autorisations;
  };
  // Sizes run from nothing at all to just over one mebibyte (1048576 + 5), with and without
  // annexes. The last case alone sets the flag that selects the default cipher.
  const TCas cas[] = {{0, 0, FLAG_REQUETE},          {4, 0, FLAG_REQUETE},
                      {5, 0, FLAG_REQUETE},          {20, 3, FLAG_REQUETE},
                      {100, 37, FLAG_REQUETE},       {65536, 0, FLAG_REQUETE},
                      {1048576 + 5, 0, FLAG_REQUETE}, {1000, 1000, FLAG_REQUETE | FLAG_MISE_EN_PLACE}};
  int32_t idEchange = 40;
  for (const TCas& k : cas) {
    SCOPED_TRACE(::testing::Message() << k.Parametres << " + " << k.Annexes << ", drapeaux " << k.Autorisations);
    const TBytes parametres = OctetsEtape(k.Parametres, 1), annexes = OctetsEtape(k.Annexes, 90);
    const TBytes requete = ConstruireRequete(service, 3, parametres, annexes);
    communiquant->Envoyes.clear();
    // Incremented here and reused as is on the next line, so both messages carry the same number,
    // 41 in the first case. Their order fixes which record is which below.
    etape->TraiterRequete(nullptr, source, cible, ++idEchange, k.Autorisations, service, 3, parametres, annexes);
    etape->TraiterMessage(nullptr, source, cible, idEchange, k.Autorisations, requete);
    ASSERT_EQ(communiquant->Envoyes.size(), 2u);
    const TMessageEnvoyeEtape& parParties = communiquant->Envoyes[0];
    const TMessageEnvoyeEtape& entier = communiquant->Envoyes[1];
    const RefPtr<IChiffreur>& chiffreur = (k.Autorisations & FLAG_MISE_EN_PLACE) ? miseEnPlace : canal;
    // Comparing enciphered bytes works only because enciphering the same request again gives the
    // same result; a cipher with a random or running state would break this check.
    EXPECT_EQ(entier.Donnees, chiffreur->Chiffrer(requete));
    EXPECT_EQ(parParties.Donnees, entier.Donnees);
    EXPECT_EQ(parParties.Ident, 7);
    EXPECT_EQ(parParties.Source, source);
    EXPECT_EQ(parParties.Cible, cible);
    EXPECT_EQ(parParties.IdEchange, idEchange);
    EXPECT_EQ(parParties.Autorisations, k.Autorisations);
    // Goes back to the clear request, so the test doesn't rest on two enciphered forms merely
    // agreeing with each other.
    EXPECT_EQ(chiffreur->Dechiffrer(parParties.Donnees), requete);
  }
  // Without the channel key nothing is sent.
  etape->AffecterChiffrement({});
  communiquant->Envoyes.clear();
  // The exception must come before the facade is reached: the list was emptied just above and has
  // to stay empty, so no clear or partial message goes out.
  EXPECT_THROW(etape->TraiterRequete(nullptr, source, cible, 1, FLAG_REQUETE, service, 3, OctetsEtape(10, 1), {}),
               Exception);
  EXPECT_TRUE(communiquant->Envoyes.empty());
  // No counted pointer holds the hop, so the test ends its life explicitly.
  etape->Free();
}

}  // namespace
