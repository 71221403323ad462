// The authentication secret of a user: fingerprints, aleas, setting and
// verifying passwords, conversion of older passwords, the texts of the
// users list and editor, the check of a new login, and who is shown an
// initial password in clear.
#include <gtest/gtest.h>

#include "communication/security/Hachage.h"
#include "platform/core/Guid.h"
#include "tests/support/TestSupport.h"
#include "userbase/secrets/AuteursMotsDePasseInitiaux.h"
#include "userbase/secrets/Type_SecretAuthentification.h"

namespace {

TypeMotDePasseChiffre Mdp(const char16_t* texte) { return TypeMotDePasseChiffre::Create(texte); }

// A password compared without regard to case, as older stored forms hold them.
TypeMotDePasseChiffre MdpSansCasse(const char16_t* texte) {
  // The comparison mode travels inside the value. Convertir() goes by it to choose between a plain
  // personalised password and a projected one.
  TypeMotDePasseChiffre m = Mdp(texte);
  m.FModeComparaison = TCompareOptions{coIgnoreCase};
  return m;
}

// An empty text passes, since there is no character to refuse. The length has to be checked
// separately, as the caller does with 64.
bool EstHexaMajuscule(const String& texte) {
  for (char16_t c : texte)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
  return true;
}

// Initialiser() runs before the login and the password are set: it brings the record to its
// starting state, with an empty login and an empty password, and would undo them if it came after.
TypeSecretAuthentification SecretInitial(const char16_t* login, const char16_t* motDePasse) {
  TypeSecretAuthentification s;
  s.Initialiser();
  s.Login = TypeLoginChiffre::Create(login);
  s.AffecterMotDePasseInitial(Mdp(motDePasse));
  return s;
}

}  // namespace

TEST(SecretAuthentification, TheFingerprintIsTheSha256OfTheAleaFollowedByThePasswordIn64UpperCaseDigits) {
  // Values computed outside the program: MD5("7-Secret1") is the alea of a
  // converted password, SHA-256(alea + "Secret1") its fingerprint.
  TypeSecretAuthentification s;
  // The two flags and the last argument matter here: the password is to be masked, and 7 enters
  // the alea through "7-Secret1". The alea of a conversion is thus reproducible, unlike that of a
  // password set now.
  s.Convertir(TypeLoginChiffre::Create(u"jdupont"), Mdp(u"Secret1"), true, false, 0.0, 7);
  EXPECT_EQ(s.Alea_.GetValeur(), u"84A30B4B5010BF7F07E77A57C9A5A826");
  EXPECT_EQ(s.GetEmpreinteNumerique().GetValeur(),
            u"890D92D4703D4196E29C333EB89D9DED80F180C51A0A009111568B7B4D81EB47");
  EXPECT_EQ(s.StatutMDP_, SMDP_Personnalise);
  // Once a password counts as personalised, this field holds a fixed mask and no longer the
  // password. The login keeps its original form.
  EXPECT_EQ(s.MotDePasseInitial_.GetValeur(), kMasqueMotDePassePersonnalise);
  EXPECT_EQ(s.Login.GetValeur(), u"jdupont");

  // A password compared without case is projected: accents removed, upper case.
  TypeSecretAuthentification p;
  p.Convertir(TypeLoginChiffre::Create(u"elodie"), MdpSansCasse(u"Élodie"), true, false, 0.0, 7);
  EXPECT_EQ(p.StatutMDP_, SMDP_PersonnaliseProjete);
  EXPECT_EQ(p.Alea_.GetValeur(), u"27A19C8E6FB11F4331406EBC0098299E");
  EXPECT_EQ(p.GetEmpreinteNumerique().GetValeur(),
            u"F7A4F2B58FD374A8CD68248D92CFC208DBB6AE6DF8C76677F163A14FF51EEC67");

  // A password set now: a fresh alea (a braced GUID text), the fingerprint of alea + password.
  TypeSecretAuthentification n = SecretInitial(u"jdupont", u"Pa55word");
  const String alea = n.Alea_.GetValeur();
  GUID g;
  EXPECT_TRUE(TryStringToGUID(alea, g)) << ToUtf8(alea);
  const String empreinte = n.GetEmpreinteNumerique().GetValeur();
  // SHA-256 gives 32 bytes, hence 64 digits. The length comes first because EstHexaMajuscule()
  // would accept an empty text.
  EXPECT_EQ(empreinte.size(), 64u);
  EXPECT_TRUE(EstHexaMajuscule(empreinte)) << ToUtf8(empreinte);
  // The order of the concatenation counts: alea first, then the password, as typed because this
  // one is not projected. Changing it would invalidate the fingerprints already stored.
  EXPECT_EQ(empreinte, EmpreinteSHA256EnTexte(HacherSHA256(alea + u"Pa55word")));
  // The same login and password set a second time get another alea, so two equal passwords do not
  // share a fingerprint.
  EXPECT_NE(SecretInitial(u"jdupont", u"Pa55word").Alea_.GetValeur(), alea);
}

// Follows one secret through its states: empty, initial, then personalised. Each setter replaces
// the fingerprint and the status together, and the Est... questions must stay consistent with
// them.
TEST(SecretAuthentification, SettingAndVerifyingPasswords) {
  // A record never initialised (a default article) reads as an empty password.
  const TypeSecretAuthentification zero;
  EXPECT_TRUE(zero.EstUnMotDePasseVide());
  EXPECT_EQ(zero.StrMotDePasseVisu(false), u"");
  EXPECT_EQ(zero.StrHintMotDePasse(false, true), u"");
  EXPECT_FALSE(zero.VerifierMotDePasse(Mdp(u"x")));

  TypeSecretAuthentification s;
  s.Initialiser();
  // Empty and initial are not exclusive: a fresh record has the initial status with an empty
  // password, so the status alone does not say that there is one.
  EXPECT_EQ(s.StatutMDP_, SMDP_Initial);
  EXPECT_TRUE(s.EstUnMotDePasseVide());
  EXPECT_EQ(s.Login.GetValeur(), u"");
  EXPECT_NE(s.DateModif_, 0.0);

  s.AffecterMotDePasseInitial(Mdp(u"Depart2024"));
  EXPECT_TRUE(s.EstUnMotDePasseInitial());
  EXPECT_TRUE(s.EstUnMotDePasseTemporaire());
  EXPECT_FALSE(s.EstUnMotDePassePersonnalise());
  EXPECT_TRUE(s.EstUnMotDePasseNonVide());
  EXPECT_EQ(s.MotDePasseInitial_.GetValeur(), u"Depart2024");
  EXPECT_TRUE(s.VerifierMotDePasse(Mdp(u"Depart2024")));
  EXPECT_FALSE(s.VerifierMotDePasse(Mdp(u"depart2024")));
  // Takes the fingerprint itself, not the password, so it can confirm a secret without the clear
  // text.
  EXPECT_TRUE(s.VerifierAvecEmpreinte(s.GetEmpreinteNumerique()));

  s.AffecterMotDePassePersonnalise(Mdp(u"Mon-Choix-9"));
  EXPECT_EQ(s.StatutMDP_, SMDP_Personnalise);
  EXPECT_FALSE(s.EstUnMotDePasseTemporaire());
  EXPECT_TRUE(s.EstUnMotDePassePersonnalise());
  EXPECT_EQ(s.MotDePasseInitial_.GetValeur(), kMasqueMotDePassePersonnalise);
  EXPECT_TRUE(s.VerifierMotDePasse(Mdp(u"Mon-Choix-9")));
  // A plain personalised password is accepted only exactly.
  EXPECT_FALSE(s.VerifierMotDePasse(Mdp(u"mon-choix-9")));
  // The mask is what MotDePasseInitial_ now contains, but verification goes by the fingerprint:
  // typing the mask must not open the account.
  EXPECT_FALSE(s.VerifierMotDePasse(Mdp(kMasqueMotDePassePersonnalise)));
  EXPECT_FALSE(s.VerifierAvecEmpreinte(Mdp(u"autre")));

  // A projected one whatever its case and accents.
  TypeSecretAuthentification p;
  p.Convertir(TypeLoginChiffre::Create(u"elodie"), MdpSansCasse(u"Été-Brûlant"), true, false, 0.0, 3);
  // The typed passwords are built with Mdp(), without the case-insensitive mode: it is the
  // secret's status that asks for the projection. All four become "ETE-BRULANT". The next one,
  // with a space in place of the hyphen, becomes "ETE BRULANT" and fails.
  for (const char16_t* essai : {u"Été-Brûlant", u"ete-brulant", u"ETE-BRULANT", u"Ete-Brulant"})
    EXPECT_TRUE(p.VerifierMotDePasse(Mdp(essai))) << ToUtf8(essai);
  EXPECT_FALSE(p.VerifierMotDePasse(Mdp(u"ete brulant")));
  // A projected password counts as temporary although its user chose it, unlike the plain
  // personalised one above.
  EXPECT_TRUE(p.EstUnMotDePasseTemporaire());
}

TEST(SecretAuthentification, ConvertingKeepsAnEmptyOrVisiblePasswordAsTheInitialOne) {
  const TypeLoginChiffre login = TypeLoginChiffre::Create(u"marc");
  struct Cas {
    TypeMotDePasseChiffre motDePasse;
    bool masquer;
  };
  // Masking takes effect only on a password that is not empty: the first case asks for it and
  // still stays initial. The third shows that the case-insensitive mode alone does not lead to the
  // projected status.
  for (const Cas& c : {Cas{Mdp(u""), true}, Cas{Mdp(u"visible"), false}, Cas{MdpSansCasse(u"Visible"), false}}) {
    TypeSecretAuthentification s;
    s.Convertir(login, c.motDePasse, c.masquer, true, 12345.0, 9);
    EXPECT_EQ(s.StatutMDP_, SMDP_Initial);
    EXPECT_TRUE(s.MotDePasseInitial_.MemeValeurQue(c.motDePasse));
    EXPECT_TRUE(s.VerifierMotDePasse(c.motDePasse));
    // The date given does not count: the secret is changed now.
    EXPECT_GT(s.DateModif_, 12345.0);
  }
  TypeSecretAuthentification vide;
  vide.Convertir(login, Mdp(u""), true, false, 0.0, 1);
  EXPECT_TRUE(vide.EstUnMotDePasseVide());
}

TEST(SecretAuthentification, TheVisibleTextsOfAPassword) {
  TypeSecretAuthentification vide;
  vide.Initialiser();
  TypeSecretAuthentification initial = SecretInitial(u"luc", u"Bienvenue1");
  // A copy, then a change to the copy: initial has to keep its clear text, which the checks
  // further down rely on.
  TypeSecretAuthentification perso = initial;
  perso.AffecterMotDePassePersonnalise(Mdp(u"Secret!42"));
  const String pleins = kMasqueMotDePasseInitial, creux = kMasqueMotDePassePersonnalise;

  // Groups the texts that do not depend on the first argument. For an empty password they stay
  // empty, so that nobody takes a mask for an existing password.
  for (bool b : {false, true}) {
    EXPECT_EQ(vide.StrMotDePasseVisu(b), u"");
    EXPECT_EQ(vide.StrMotDePasseEdition(b, true), u"");
    EXPECT_EQ(vide.StrHintMotDePasse(b, true), u"");
    EXPECT_EQ(initial.StrMotDePasseVisu(b), pleins);
    EXPECT_EQ(perso.StrMotDePasseEdition(b, true), creux);
  }
  // For a personalised password the flag of StrMotDePasseVisu() does count: true hides even the
  // mask, false shows it.
  EXPECT_EQ(perso.StrMotDePasseVisu(true), u"");
  EXPECT_EQ(perso.StrMotDePasseVisu(false), creux);

  // The clear initial password: only for its author, and never with the security option.
  EXPECT_EQ(initial.StrMotDePasseEdition(false, true), u"Bienvenue1");
  // Either condition failing is enough to fall back on the mask: not being the author here, the
  // security option in the next check.
  EXPECT_EQ(initial.StrMotDePasseEdition(false, false), pleins);
  EXPECT_EQ(initial.StrMotDePasseEdition(true, true), pleins);
  const String temporaire = u"L'utilisateur devra impérativement personnaliser son mot de passe à la prochaine connexion";
  EXPECT_EQ(initial.StrHintMotDePasse(false, true), u"Mot de passe : Bienvenue1\r\n" + temporaire);
  // The hint follows the same two conditions as the edition text, but loses just its first line:
  // the reminder to change the password stays.
  EXPECT_EQ(initial.StrHintMotDePasse(false, false), temporaire);
  EXPECT_EQ(initial.StrHintMotDePasse(true, true), temporaire);
  // Nothing of it in the record's text for traces and debugging views.
  EXPECT_EQ(TStringReprSecretAuthentification().ToStringRepr(&initial), u"SMDP_Initial luc");
}

TEST(SecretAuthentification, TheHintTellsTheAgeOfAPersonalisedPasswordFrom270Days) {
  TypeSecretAuthentification s = SecretInitial(u"luc", u"Bienvenue1");
  s.AffecterMotDePassePersonnalise(Mdp(u"Secret!42"));
  // Set after the password, to replace the date of the change with a fixed one. The quarter of a
  // day is exact in binary, so adding 270.0 gives an age of exactly 270 and the threshold is
  // tested without rounding.
  s.DateModif_ = 45000.25;
  const String perso = u"L'utilisateur a personnalisé son mot de passe";
  // The age counts in whole days, rounded down: 269.9 is still under 270 and says nothing, 270.0
  // gives 270 and 400.5 gives 400.
  EXPECT_EQ(s.StrHintMotDePasse(false, false, 45000.25 + 269.9), perso);
  EXPECT_EQ(s.StrHintMotDePasse(false, false, 45000.25 + 270.0),
            perso + u"\r\nLe mot de passe n'a pas été modifié depuis 270 jours.");
  EXPECT_EQ(s.StrHintMotDePasse(true, false, 45000.25 + 400.5),
            perso + u"\r\nLe mot de passe n'a pas été modifié depuis 400 jours.");
  // A date of 0 means that the change date is unknown. Without this exception the hint would
  // announce an age of 45400 days.
  s.DateModif_ = 0.0;
  EXPECT_EQ(s.StrHintMotDePasse(false, false, 45000.25 + 400.5), perso);
  // A password that must be changed is personalised and temporary.
  s.StatutMDP_ = SMDP_ForcerModif;
  EXPECT_EQ(s.StrHintMotDePasse(false, false, 1.0),
            perso + u"\r\nL'utilisateur devra impérativement personnaliser son mot de passe à la prochaine connexion");
}

TEST(SecretAuthentification, ANewLoginMustDifferHaveTwoCharactersAndNotBeTheInitialPassword) {
  TypeSecretAuthentification s = SecretInitial(u"jdupont", u"Soleil");
  // Starts with a leftover text so that the accepted cases prove that the message is emptied, and
  // not merely left alone.
  String message = u"ancien";
  struct Cas {
    const char16_t* login;
    bool interdireMeme;
    bool accepte;
    const char16_t* message;
  };
  // The current login is "jdupont" and the initial password "Soleil"; both comparisons ignore
  // case. "JDupont" is thus the same login, refused only when the flag asks for it, and "SOLEIL"
  // is the password. "jd" is just long enough, and "soleils" differs from the password by one
  // letter.
  const Cas cas[] = {
      {u"JDupont", true, false, u"Vous avez spécifié le même identifiant !"},
      {u"JDupont", false, true, u""},
      {u"j", false, false, u"Le nouvel identifiant doit avoir au minimum 2 caractères."},
      {u"", true, false, u"Le nouvel identifiant doit avoir au minimum 2 caractères."},
      {u"jd", false, true, u""},
      {u"SOLEIL", false, false, u"Le nouvel identifiant doit être différent du mot de passe."},
      {u"soleils", false, true, u""},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(s.ControlerNouveauLogin(TypeLoginChiffre::Create(c.login), message, c.interdireMeme), c.accepte)
        << ToUtf8(c.login);
    EXPECT_EQ(message, c.message) << ToUtf8(c.login);
  }
  // Once personalised, the password no longer matters.
  s.AffecterMotDePassePersonnalise(Mdp(u"soleil"));
  // Login and password are the same word here and the login still passes: the secret keeps just
  // the mask in place of the clear password, so there is nothing left to compare with.
  EXPECT_TRUE(s.ControlerNouveauLogin(TypeLoginChiffre::Create(u"soleil"), message, true));
  EXPECT_EQ(message, u"");
}

// The register remembers, under a number, the initial password that was set. EstAuteur() checks
// that note against the secret as it is now, so a note goes stale by itself when the password
// changes.
TEST(AuteursMotsDePasseInitiaux, OnlyTheAdministratorWhoSetTheInitialPasswordIsItsAuthor) {
  TAuteursMotsDePasseInitiaux auteurs;
  TypeSecretAuthentification s = SecretInitial(u"luc", u"Bienvenue1");
  EXPECT_FALSE(auteurs.EstAuteur(12, s));
  auteurs.Noter(12, Mdp(u"Bienvenue1"));
  EXPECT_TRUE(auteurs.EstAuteur(12, s));
  EXPECT_FALSE(auteurs.EstAuteur(13, s));
  // How the two parts work together: the register's answer becomes the last argument of
  // StrMotDePasseEdition(), which then gives the clear text instead of the mask.
  EXPECT_EQ(s.StrMotDePasseEdition(false, auteurs.EstAuteur(12, s)), u"Bienvenue1");
  // Another initial password set since, or a personalised one: no longer its author.
  TypeSecretAuthentification autre = SecretInitial(u"luc", u"Autre2024");
  // The number 12 is still noted, but with "Bienvenue1", while this secret holds "Autre2024": the
  // password has to match too.
  EXPECT_FALSE(auteurs.EstAuteur(12, autre));
  TypeSecretAuthentification perso = s;
  // The user picks the very text of the initial password. The answer must still be no, because the
  // secret is now personalised, whatever its text.
  perso.AffecterMotDePassePersonnalise(Mdp(u"Bienvenue1"));
  EXPECT_FALSE(auteurs.EstAuteur(12, perso));
  auteurs.Oublier(12);
  EXPECT_FALSE(auteurs.EstAuteur(12, s));
  // Noted again so that Vider() has something to remove; after Oublier() the register would
  // already answer no.
  auteurs.Noter(12, Mdp(u"Bienvenue1"));
  auteurs.Vider();
  EXPECT_FALSE(auteurs.EstAuteur(12, s));
}
