/*
 * Exercises the manager that publishes interlocutors, the two providers that find one by a
 * function mask, the linking of two interlocutors, and the route steps built from one. Masks are
 * sets of bits: publishing compares them for an overlap, and a lookup asks for one bit at a time
 * here. The loop-back interlocutors expose their state (Actif, Connus, Enregistres) as plain
 * members, which the tests set beforehand or read back afterwards. The public provider finds its
 * manager through a singleton dictionary, so the test that registers one there also removes it
 * before ending.
 */
#include "communication/interlocutors/FournisseurInterlocuteur.h"

#include <gtest/gtest.h>

#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/support/TestSupport.h"

using nvtest::TInterlocuteurBoucle;

namespace {

RefPtr<TInterlocuteurBoucle> Creer(uint32_t fonctions) { return New<TInterlocuteurBoucle>(fonctions); }

TEST(GestionnaireInterlocuteurs, DeuxInterlocuteursNePartagentAucuneFonction) {
  auto gestionnaire = New<TGestionnaireInterlocuteurs>();
  // 0x0C is 0x08 + 0x04, so it overlaps the published 0x04 in one bit and is refused; 0x03 shares
  // no bit with 0x04 and is accepted.
  auto i04 = Creer(0x04), i0C = Creer(0x0C), i03 = Creer(0x03);
  gestionnaire->Publier(i04.get());
  try {
    gestionnaire->Publier(i0C.get());
    // FAIL() records a failure and returns from the test instead of throwing an Exception, so the
    // handler below cannot swallow it.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Deux interlocuteurs ne peuvent pas être publiés pour les mêmes fonctions.");
  }
  EXPECT_EQ(gestionnaire->Publies()->size(), 1u);
  gestionnaire->Publier(i03.get());
  // One bit of the published mask is enough for a match: 0x01 finds the interlocutor published for
  // 0x03.
  EXPECT_EQ(gestionnaire->GetInterlocuteurPublie(0x01).get(), i03.get());
  EXPECT_EQ(gestionnaire->GetInterlocuteurPublie(0x10), nullptr);

  // A fresh manager takes 0x0C, which shows that the refusal above came from the conflict and not
  // from the mask itself.
  auto autre = New<TGestionnaireInterlocuteurs>();
  autre->Publier(i0C.get());
  EXPECT_EQ(autre->GetInterlocuteurPublie(0x08).get(), i0C.get());
}

TEST(GestionnaireInterlocuteurs, ViderDesactiveChaquePublieEtGardeLesParcoursEnCours) {
  auto gestionnaire = New<TGestionnaireInterlocuteurs>();
  auto a = Creer(0x01), b = Creer(0x02);
  gestionnaire->Publier(a.get());
  // Taken between two publications: the array must still hold one entry after the second, so
  // Publier may not append to an array it has already handed out.
  auto instantane = gestionnaire->Publies();
  gestionnaire->Publier(b.get());
  EXPECT_EQ(instantane->size(), 1u);  // a walk in progress keeps its array
  gestionnaire->Vider();
  EXPECT_FALSE(a->Actif);
  EXPECT_FALSE(b->Actif);
  EXPECT_TRUE(gestionnaire->Publies()->empty());
  EXPECT_EQ(instantane->size(), 1u);
}

TEST(FournisseurInterlocuteur, LeDetenuPuisCeuxQuIlConnait) {
  // connu2 has the same function as the held interlocutor, which tells the two lookups apart:
  // GetInterlocuteur(0x01) gives the held one, ChercherInterlocuteur(0x01) the known one.
  auto detenu = Creer(0x01), connu1 = Creer(0x02), connu2 = Creer(0x01);
  detenu->Connus = {RefPtr<IInterlocuteur>(connu1.get()), RefPtr<IInterlocuteur>(connu2.get())};
  auto fournisseur = New<TFournisseurInterlocuteur>(RefPtr<IInterlocuteur>(detenu.get()));
  EXPECT_EQ(fournisseur->GetInterlocuteur(0x01).get(), detenu.get());
  EXPECT_EQ(fournisseur->ChercherInterlocuteur(0x01).get(), connu2.get());
  EXPECT_EQ(fournisseur->GetInterlocuteur(0x02).get(), connu1.get());
  EXPECT_EQ(fournisseur->ChercherInterlocuteur(0x08), nullptr);
  try {
    fournisseur->GetInterlocuteur(0x08);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Interlocuteur non trouvé.");
  }
  EXPECT_EQ(ChercherInterlocuteurParFonction(nullptr, 0x01), nullptr);
}

TEST(FournisseurInterlocuteur, LePublicCherchePublieOuParLInterlocuteurDePublication) {
  auto fournisseur = New<TFournisseurInterlocuteurPublic>(0x10u);
  EXPECT_EQ(fournisseur->ChercherInterlocuteur(0x01), nullptr);  // no manager registered

  auto gestionnaire = New<TGestionnaireInterlocuteurs>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionnaireInterlocuteurs::IID}, gestionnaire->InterfaceDeBase());
  // viaPublication is not published itself; it is reachable only through the Connus of the
  // interlocutor published for 0x10, the mask given to the provider.
  auto publication = Creer(0x10), direct = Creer(0x01), viaPublication = Creer(0x04);
  publication->Connus = {RefPtr<IInterlocuteur>(viaPublication.get())};
  gestionnaire->Publier(publication.get());
  gestionnaire->Publier(direct.get());
  EXPECT_EQ(fournisseur->GetInterlocuteur(0x01).get(), direct.get());
  EXPECT_EQ(fournisseur->GetInterlocuteur(0x04).get(), viaPublication.get());
  EXPECT_THROW(fournisseur->GetInterlocuteur(0x40), Exception);
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  gestionnaire->Vider();
}

TEST(ConnexionInterlocuteurs, SeulementEntreInterlocuteursActifs) {
  auto a = Creer(0x01), b = Creer(0x02);
  // One inactive end is enough for the link to leave both sides without a registration.
  b->Actif = false;
  RelierInterlocuteurs(a.get(), b.get());
  EXPECT_TRUE(a->Enregistres.empty());
  EXPECT_TRUE(b->Enregistres.empty());

  b->Actif = true;
  RelierInterlocuteurs(a.get(), b.get());
  ASSERT_EQ(a->Enregistres.size(), 1u);
  EXPECT_EQ(a->Enregistres[0].Identifiant, b->GetIdentifiant());
  ASSERT_EQ(b->Enregistres.size(), 1u);
  EXPECT_EQ(b->Enregistres[0].Identifiant, a->GetIdentifiant());

  // Unlinking, unlike linking, must work with an inactive end, otherwise a stopped interlocutor
  // would stay registered with its peer.
  a->Actif = false;
  DelierInterlocuteurs(a.get(), b.get());
  EXPECT_TRUE(a->Enregistres.empty());
  EXPECT_TRUE(b->Enregistres.empty());
}

TEST(ConnexionInterlocuteurs, EtapesDItineraire) {
  auto a = Creer(0x01);
  TypeInfoEtapeItineraire e = TypeInfoEtapeItineraire::CreerPourInterlocuteur(a.get());
  EXPECT_EQ(e.Nom, u"Boucle");
  EXPECT_TRUE(e.EstInterlocuteur);
  EXPECT_EQ(e.IDInterlocuteur, a->GetIdentifiant());
  EXPECT_EQ(e.Interlocuteur.get(), a.get());
  // The intermediary step is built from the same object but must carry neither its identifier nor
  // a reference to it.
  TypeInfoEtapeItineraire h = TypeInfoEtapeItineraire::CreerPourIntermediaire(a.get());
  EXPECT_FALSE(h.EstInterlocuteur);
  EXPECT_EQ(h.IDInterlocuteur, GUID{});
  EXPECT_EQ(h.Interlocuteur, nullptr);
}

}  // namespace
