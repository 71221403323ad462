// The composition rules of passwords, the strength of a policy, the sets as
// Cardinals, and the two ciphers of the login challenge.
#include <gtest/gtest.h>

#include "communication/security/Chiffreur.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"
#include "userbase/secrets/ChiffreursDefiLogin.h"
#include "userbase/secrets/ProjectionTextes.h"
#include "userbase/secrets/Type_SecurisationCompte.h"
#include "userbase/secrets/UtilitaireMotDePasse.h"

namespace {

using TOptions = TypeOptionsGenerationMotDePasse;

// The verdict of VerifContrainte() together with the reasons it reports through its output
// parameters, so that a test can check which rule refused a password and not just that one did.
struct TypeVerification {
  bool accepte, typesManquants, tropCourt, repetitions, chaines;
};

// Gathers the outputs of VerifContrainte() in one value. The defaults switch off the forbidden
// texts and the check against the previous password, leaving the length and the kinds of
// characters.
TypeVerification Verifier(int32_t tailleMin, TOptions options, const char16_t* motDePasse,
                          const std::vector<String>& interdites = {}, bool interdireIdentique = false,
                          bool identique = false) {
  TypeVerification v{};
  v.repetitions = true;  // must come back false
  v.accepte = TUtilitaireMotDePasse::VerifContrainte(tailleMin, options, motDePasse, interdites, interdireIdentique,
                                                     identique, v.typesManquants, v.tropCourt, v.repetitions,
                                                     v.chaines);
  return v;
}

// The terminating zero is left out. The bytes are only compared with each other, so their encoding
// does not matter.
TBytes Octets(const char* texte) { return TBytes(texte, texte + std::strlen(texte)); }

// Whether two ciphers are the same: each deciphers what the other enciphers.
bool MemesChiffreurs(const RefPtr<IChiffreur>& a, const RefPtr<IChiffreur>& b) {
  // A successful return is not enough: the deciphered bytes are compared with the clear text as
  // well, so a wrong key that happened to yield other bytes would still count as a difference.
  // Both directions are tried.
  const TBytes clair = Octets("défi de connexion");
  TBytes r1, r2;
  return b->TryDechiffrer(a->Chiffrer(clair), r1) && r1 == clair && a->TryDechiffrer(b->Chiffrer(clair), r2) &&
         r2 == clair;
}

}  // namespace

TEST(UtilitaireMotDePasse, VerifContrainteChecksLengthKindsAndForbiddenTexts) {
  const TOptions lettreChiffre{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre};
  // Eight letters reach the minimum of 8 exactly, so the missing digit is the sole reason. The
  // length must not be reported with it, as the reasons are independent.
  TypeVerification v = Verifier(8, lettreChiffre, u"abcdefgh");
  EXPECT_FALSE(v.accepte);
  EXPECT_TRUE(v.typesManquants);
  EXPECT_FALSE(v.tropCourt);
  // Verifier() sets this flag to true before the call, so reading false shows that
  // VerifContrainte() really writes it.
  EXPECT_FALSE(v.repetitions);
  v = Verifier(8, lettreChiffre, u"abcdefg1");
  EXPECT_TRUE(v.accepte);
  EXPECT_FALSE(v.typesManquants);
  // The opposite case: a letter and a digit are present, but six characters are fewer than 8, so
  // only the length is at fault.
  v = Verifier(8, lettreChiffre, u"abcde1");
  EXPECT_FALSE(v.accepte);
  EXPECT_TRUE(v.tropCourt);
  EXPECT_FALSE(v.typesManquants);

  // Mixed case asks both cases; a special character is anything but a digit or an ASCII letter.
  const TOptions mixte{OGMDP_AvecMelangeMinusculeMajuscule};
  EXPECT_FALSE(Verifier(4, mixte, u"abcdef").accepte);
  EXPECT_TRUE(Verifier(4, mixte, u"abcDef").accepte);
  const TOptions special{OGMDP_AvecAuMoinsUnCaractereSpecial};
  EXPECT_FALSE(Verifier(4, special, u"abc123").accepte);
  EXPECT_TRUE(Verifier(4, special, u"abc12é").accepte);
  // The login check adds no kind of its own.
  EXPECT_TRUE(Verifier(4, TOptions{OGMDP_AvecControleIdentifiantDifferent}, u"aaaa").accepte);

  // Forbidden texts, case ignored, duplicates tried once.
  v = Verifier(4, {}, u"JDupont", {u"jdupont", u"jdupont", u"autre"});
  EXPECT_FALSE(v.accepte);
  EXPECT_TRUE(v.chaines);
  // A forbidden text counts when it is the whole password, not a part of it: "JDupont2" contains
  // "jdupont" and still passes.
  EXPECT_TRUE(Verifier(4, {}, u"JDupont2", {u"jdupont"}).accepte);
  // The same password as before, when forbidden.
  EXPECT_FALSE(Verifier(4, {}, u"valable", {}, true, true).accepte);
  // The refusal needs both flags, the rule being on and the password being the same. With either
  // one false the password is accepted.
  EXPECT_TRUE(Verifier(4, {}, u"valable", {}, true, false).accepte);
  EXPECT_TRUE(Verifier(4, {}, u"valable", {}, false, true).accepte);

  EXPECT_EQ(TUtilitaireMotDePasse::TaillesPossiblesMinMotDePasse(), (std::vector<int32_t>{8, 10, 12, 14, 16, 18, 20}));
}

// The server's own check of a new password: the base's rules and the user's
// name and login (case ignored), refused with its message.
TEST(UtilitaireMotDePasse, TheServerRefusesANewPasswordOutsideTheRules) {
  TypeParametresSaisieMotsDePasse regles;
  regles.TailleMin = 10;
  regles.CaracteresObligatoires =
      TOptions{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule};
  // Both texts would satisfy part of the rules themselves; the second, the login, satisfies them
  // all, which the case below relies on.
  const std::vector<String> identite{u"Durand-Lefebvre", u"Paul.Durand2024"};
  struct Cas {
    const char16_t* motDePasse;
    bool accepte;
  };
  // Each case isolates a reason. "Soleil-7" has 8 characters for a minimum of 10,
  // "soleil-levant-7" lacks an upper case letter, "Soleil-Levant" a digit. "pAUL.DURAND2024" meets
  // the three kinds and the length, and falls only because it equals the login once case is
  // ignored. "Durand-Lefebvre1" passes because one added character makes it differ from the name.
  for (const Cas& c : {Cas{u"Soleil-Levant-7", true}, Cas{u"Soleil-7", false}, Cas{u"soleil-levant-7", false},
                       Cas{u"Soleil-Levant", false}, Cas{u"pAUL.DURAND2024", false}, Cas{u"Durand-Lefebvre1", true},
                       Cas{u"", false}}) {
    SCOPED_TRACE(ToUtf8(c.motDePasse));
    if (c.accepte) {
      EXPECT_NO_THROW(TUtilitaireMotDePasse::VerifierNouveauMotDePasseServeur(regles, c.motDePasse, identite));
      continue;
    }
    try {
      TUtilitaireMotDePasse::VerifierNouveauMotDePasseServeur(regles, c.motDePasse, identite);
      // ADD_FAILURE() records the failure without throwing, so the handler below is not entered by
      // it. The message expected there is the same whichever rule was broken.
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Le mot de passe ne respecte pas les règles de saisie des mots de passe de la base.");
    }
  }
}

TEST(UtilitaireMotDePasse, APolicyIsStrongEnoughFromTenCharactersAndThreeRules) {
  const TOptions deux{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre};
  const TOptions trois{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule};
  // Each of the two refusals misses one threshold by one: two rules at length 10 here, then length
  // 9 with three rules. Reaching one does not make up for the other.
  EXPECT_FALSE(EstPolitiqueMotDePasseSuffisante(10, deux));
  EXPECT_TRUE(EstPolitiqueMotDePasseSuffisante(10, trois));
  EXPECT_FALSE(EstPolitiqueMotDePasseSuffisante(9, trois));
  // Any of the five options counts, the login check included.
  EXPECT_TRUE(EstPolitiqueMotDePasseSuffisante(
      12, TOptions{OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial,
                   OGMDP_AvecControleIdentifiantDifferent}));
}

TEST(MethodesEnsembles, SetsTravelAsCardinalsWithOnlyTheBitsOfTheirValues) {
  const TOptions options{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule};
  // 11 is 1 + 2 + 8, one bit for each of the three options. The numeric positions are part of what
  // travels, so reordering the enumeration would change the meaning of values already exchanged or
  // stored.
  EXPECT_EQ(TMethodesOptionsGenerationMotDePasse::EnsembleEnCardinal(options), 11u);
  EXPECT_EQ(TMethodesOptionsGenerationMotDePasse::CardinalEnEnsemble(11u), options);
  // Bits beyond the enumeration are dropped both ways.
  EXPECT_EQ(TMethodesOptionsGenerationMotDePasse::CardinalEnEnsemble(0xFFFFFFFFu),
            TMethodesOptionsGenerationMotDePasse::CardinalEnEnsemble(0x1Fu));
  // 0xE0 holds bits 5 to 7, all above the five options, whose bits make 0x1F. The set comes out
  // empty, and so the Cardinal is 0.
  EXPECT_EQ(TMethodesOptionsGenerationMotDePasse::EnsembleEnCardinal(
                TMethodesOptionsGenerationMotDePasse::CardinalEnEnsemble(0xE0u)),
            0u);
  const TypeModesGestionDoubleAuthentification modes{MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN};
  // 14 is 2 + 4 + 8: none of these three modes uses bit 0. In 0xF0E below, the part 0xF00 is
  // dropped and the remaining 0x0E is 14 again.
  EXPECT_EQ(TMethodesModesGestionDoubleAuthentification::EnsembleEnCardinal(modes), 14u);
  EXPECT_EQ(TMethodesModesGestionDoubleAuthentification::CardinalEnEnsemble(0xF0Eu), modes);
}

TEST(ChiffreursDefiLogin, TheCiphersComeFromTheProjectedLoginAndTheFingerprint) {
  EXPECT_EQ(ProjeterTexteSansCasseNiAccents(u"Élodie"), u"ELODIE");
  EXPECT_EQ(ProjeterTexteSansCasseNiAccents(u"\u0130stanbul \u0131rmak"), u"ISTANBUL IRMAK");
  // The options decide how far the projection goes: ignoring case alone gives upper case but keeps
  // the accent, and without options the text is unchanged. The authentication cipher below depends
  // on this difference.
  EXPECT_EQ(ProjeterTexte(u"Élodie", TCompareOptions{coIgnoreCase}), u"ÉLODIE");
  EXPECT_EQ(ProjeterTexte(u"Élodie", TCompareOptions{}), u"Élodie");

  // Identification: the login projected without case and accents.
  const RefPtr<IChiffreur> identification = CreerChiffreurIdentification(TypeLoginChiffre::Create(u"Élodie"));
  // The key text is the projected login between two dollar signs, "$ELODIE$" for "Élodie". Both
  // ends of the challenge have to build exactly this text; one differing character, as with
  // "elodie2", gives another cipher.
  EXPECT_TRUE(MemesChiffreurs(identification, CreerChiffreurAESDepuisTexte(u"$ELODIE$")));
  EXPECT_TRUE(MemesChiffreurs(identification, CreerChiffreurIdentification(TypeLoginChiffre::Create(u"elodie"))));
  EXPECT_FALSE(MemesChiffreurs(identification, CreerChiffreurIdentification(TypeLoginChiffre::Create(u"elodie2"))));

  // Authentication: the login under the controller's mode, then the fingerprint.
  const TypeMotDePasseChiffre empreinte = TypeMotDePasseChiffre::Create(u"0A1B2C");
  // Here the key text is the login, a hyphen and the fingerprint between dollar signs. The login
  // keeps its accent, "ÉLODIE", where the identification cipher has "ELODIE": the two projections
  // are not interchangeable.
  EXPECT_TRUE(MemesChiffreurs(
      CreerChiffreurAuthentification(TypeLoginChiffre::Create(u"Élodie"), TCompareOptions{coIgnoreCase}, empreinte),
      CreerChiffreurAESDepuisTexte(u"$ÉLODIE-0A1B2C$")));
  EXPECT_TRUE(MemesChiffreurs(
      CreerChiffreurAuthentification(TypeLoginChiffre::Create(u"Élodie"), TCompareOptions{}, empreinte),
      CreerChiffreurAESDepuisTexte(u"$Élodie-0A1B2C$")));
  // Same login and mode, but the last digit of the fingerprint differs, which is enough to change
  // the cipher.
  EXPECT_FALSE(MemesChiffreurs(
      CreerChiffreurAuthentification(TypeLoginChiffre::Create(u"Élodie"), TCompareOptions{}, empreinte),
      CreerChiffreurAuthentification(TypeLoginChiffre::Create(u"Élodie"), TCompareOptions{},
                                     TypeMotDePasseChiffre::Create(u"0A1B2D"))));
}
