// Account securing: the information of one login, the identifiers of a
// connection source, the texts of the two-factor modes, and the stored forms
// of the two-factor state, read back with a base's real cipher.
#include <gtest/gtest.h>

#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "tests/support/TestSupport.h"
#include "userbase/secrets/Type_GestionDoubleAuthentification.h"
#include "userbase/secrets/Type_SecurisationCompte.h"

using namespace nvtest;

// Builds the account-security values one by one, changes them and reads them back in clear. The
// texts of the first two tests are enciphered through TypeMotDePasseChiffre::Create and read with
// GetValeur, so they need no setup. The last test builds a secret, then a cipher over it, and uses
// that one cipher for writing and for reading. There the state goes into a storage record through
// Depuis and comes back through Deserialiser, so a field lost on either way shows in the final
// checks. The tests share no state and can run in any order.
TEST(SecurisationCompte, ActionsAskedOfTheUser) {
  TypeInfosSecurisationCompte infos;
  EXPECT_FALSE(infos.AuMoinsUneActionEstNecessaire());
  // The loop walks the enumeration by its integer values, so an action declared between these two
  // bounds is covered without being named here. The value printed at the end tells which one
  // failed.
  for (int a = AIHMSC_PersonnalisationMotDePasse; a <= AIHMSC_SaisieSourcePourNotifSeulement; ++a)
    EXPECT_FALSE(infos.ActionAFaire(static_cast<TypeActionIHMSecurisationCompte>(a))) << a;
  // The set holds two actions but not the one asked about last, which proves that ActionAFaire
  // looks for the exact action and not for a non-empty set.
  infos.FActions = TypeActionsIHMSecurisationCompte{AIHMSC_ChoixStrategie, AIHMSC_SaisieCodePINetSource};
  EXPECT_TRUE(infos.AuMoinsUneActionEstNecessaire());
  EXPECT_TRUE(infos.ActionAFaire(AIHMSC_ChoixStrategie));
  EXPECT_FALSE(infos.ActionAFaire(AIHMSC_ReinitCodePINetSource));

  infos.AffecterValeursSystemes(GSC_Navigateur, TypeMotDePasseChiffre::Create(u"id-poste"),
                                TypeMotDePasseChiffre::Create(u"Poste du secrétariat"));
  EXPECT_EQ(infos.FGenreSourceConnexion, GSC_Navigateur);
  EXPECT_EQ(infos.FIdentifiantSysteme.GetValeur(), u"id-poste");
  EXPECT_EQ(infos.FLibelleSysteme.GetValeur(), u"Poste du secrétariat");
}

TEST(SecurisationCompte, ANewSourceHasAnEmptyButEncipheredReconnectionToken) {
  const TypeMotDePasseChiffre ancien = TypeMotDePasseChiffre::Create(u"ancien-id");
  // One former identifier is given, so the list must come out with a size of 1.
  TypeIdentifiantsSourceConnexion source = TypeIdentifiantsSourceConnexion::Create(
      GSC_ClientLourd, TypeMotDePasseChiffre::Create(u"id-1"), {ancien}, TypeMotDePasseChiffre::Create(u"PC-1"));
  EXPECT_EQ(source.FGenreSourceConnexion, GSC_ClientLourd);
  EXPECT_EQ(source.FIdentifiantSysteme.GetValeur(), u"id-1");
  ASSERT_EQ(source.FAnciensIdentifiantsSysteme.size(), 1u);
  EXPECT_TRUE(source.FAnciensIdentifiantsSysteme[0].MemeValeurQue(ancien));
  EXPECT_EQ(source.FLibelleSysteme.GetValeur(), u"PC-1");
  // This check and the next work as a pair: the stored bytes exist although the clear text is
  // empty. Testing the clear text alone would not tell an enciphered empty token from one that was
  // never filled.
  EXPECT_FALSE(source.FJetonReconnexionDoubleAuth.FValeurChiffree.empty());
  EXPECT_EQ(source.FJetonReconnexionDoubleAuth.GetValeur(), u"");
  // A copy taken by value before the token changes, kept as the reference for the state after
  // removal.
  const TypeMotDePasseChiffre vide = source.FJetonReconnexionDoubleAuth;

  source.AffecterJetonReconnexionDoubleAuth(TypeMotDePasseChiffre::Create(u"jeton"));
  EXPECT_EQ(source.FJetonReconnexionDoubleAuth.GetValeur(), u"jeton");
  // Removal goes back to the enciphered empty text and does not clear FValeurChiffree, so later
  // readers still find something to decipher.
  source.SupprimerJetonReconnexionDoubleAuth();
  EXPECT_TRUE(source.FJetonReconnexionDoubleAuth.MemeValeurQue(vide));
  EXPECT_FALSE(source.FJetonReconnexionDoubleAuth.FValeurChiffree.empty());
}

TEST(SecurisationCompte, TheSentenceOfEachMode) {
  struct Cas {
    TypeModeGestionDoubleAuthentification mode;
    const char16_t* texte;
  };
  for (const Cas& c : {Cas{MGDA_PasEncoreChoisi, u"L'utilisateur n'a pas encore choisi sa stratégie de sécurisation de compte."},
                       Cas{MGDA_Inactive, u"L'utilisateur a choisi de n'appliquer aucune sécurité supplémentaire."},
                       Cas{MGDA_NotificationSeulement,
                           u"L'utilisateur a choisi de sécuriser son compte via l'envoi de notifications."},
                       Cas{MGDA_SaisieCodePIN,
                           u"L'utilisateur a choisi de sécuriser son compte via la saisie d'un code PIN."}}) {
    // The text starts non-empty so that a mode leaving it untouched would fail the comparison.
    String texte = u"avant";
    ModeGestionDoubleAuthentificationEnTexte(c.mode, texte);
    EXPECT_EQ(texte, c.texte);
  }
  String texte = u"avant";
  // The value 9 is cast in as a mode without a sentence. The function then leaves the caller's
  // text as it was, so a caller must give that text a sensible start value.
  ModeGestionDoubleAuthentificationEnTexte(static_cast<TypeModeGestionDoubleAuthentification>(9), texte);
  EXPECT_EQ(texte, u"avant");
}

TEST(GestionDoubleAuthentification, StoredFormsReadBackWithTheBaseCipher) {
  RefPtr<TEchangeSecretDeTest> echange = New<TEchangeSecretDeTest>();
  RefPtr<TGestionSecretChiffrementSymetrique> secret =
      TGestionSecretChiffrementSymetrique::CreateNouveau(echange.get(), SCC_CertificatConfigure);
  RefPtr<TChiffreurBase> chiffreur = New<TChiffreurBase>(secret.get());
  IChiffreurBase* base = chiffreur.get();

  TypeGestionDoubleAuthentification etat;
  etat.Initialiser();
  EXPECT_EQ(etat.Mode, MGDA_PasEncoreChoisi);
  EXPECT_EQ(etat.DateModif_, 0.0);
  EXPECT_FALSE(etat.Temporaire_);
  etat.Mode = MGDA_SaisieCodePIN;
  etat.Alea_ = ChiffrerChaineSensible(u"alea-1", chiffreur.get());
  etat.EmpreinteCodePIN = ChiffrerChaineSensible(u"empreinte-pin", chiffreur.get());
  // 45123.5 has an exact binary form, which allows a plain equality check after the round trip.
  etat.DateModif_ = 45123.5;
  etat.Temporaire_ = true;

  TypeNetGestionDoubleAuthentification stocke;
  stocke.Depuis(etat);
  EXPECT_EQ(stocke.Mode, MGDA_SaisieCodePIN);
  // Depuis carries the enciphered bytes over as they are: enciphering again is not part of
  // storing.
  EXPECT_EQ(stocke.Alea.FValeurChiffree, etat.Alea_.FValeurChiffree);
  const TypeGestionDoubleAuthentification relu = stocke.Deserialiser(base, true);
  EXPECT_EQ(relu.Mode, MGDA_SaisieCodePIN);
  // The values that come back are still enciphered, hence the explicit deciphering before they are
  // compared.
  EXPECT_EQ(DechiffrerChaineSensible(relu.Alea_, chiffreur.get()), u"alea-1");
  EXPECT_EQ(DechiffrerChaineSensible(relu.EmpreinteCodePIN, chiffreur.get()), u"empreinte-pin");
  EXPECT_EQ(relu.DateModif_, 45123.5);
  EXPECT_TRUE(relu.Temporaire_);

  // The older form stored its values as ordinary data and had no temporary flag.
  TypeNetGestionDoubleAuthentificationAvantPINTemporaire ancien;
  ancien.Mode = MGDA_NotificationSeulement;
  // Just the enciphered bytes are taken from ChiffrerChaine, where the newer state was filled with
  // ChiffrerChaineSensible. The state read back must still open with DechiffrerChaineSensible.
  ancien.Alea.FValeurChiffree = ChiffrerChaine(u"alea-ancien", chiffreur.get()).FValeurChiffree;
  // An empty text is enciphered like any other and must come back empty, not as an error.
  ancien.EmpreinteCodePIN.FValeurChiffree = ChiffrerChaine(u"", chiffreur.get()).FValeurChiffree;
  ancien.DateModif = 44000.0;
  const TypeGestionDoubleAuthentification lu = ancien.Deserialiser(base);
  EXPECT_EQ(lu.Mode, MGDA_NotificationSeulement);
  EXPECT_FALSE(lu.Temporaire_);
  EXPECT_EQ(DechiffrerChaineSensible(lu.Alea_, chiffreur.get()), u"alea-ancien");
  EXPECT_EQ(DechiffrerChaineSensible(lu.EmpreinteCodePIN, chiffreur.get()), u"");
  EXPECT_EQ(lu.DateModif_, 44000.0);
}
