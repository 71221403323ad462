/*
 * Sets, describes and checks a user's password secret, with StatutMDP_ deciding how the other
 * fields are to be read. While the status is initial, MotDePasseInitial_ holds the password itself
 * and is compared directly. Once personalised, it holds only a mask, and a check recomputes the
 * fingerprint with Alea_. The setters therefore change status, alea, fingerprint and password
 * together; changing one alone would make verification or the displayed texts wrong.
 */
#include "userbase/secrets/Type_SecretAuthentification.h"

#include <cmath>

#include "communication/security/Chiffreur.h"
#include "communication/security/Hachage.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"
#include "platform/core/Guid.h"
#include "platform/locale/Locale.h"
#include "userbase/secrets/ProjectionTextes.h"

TDateTime MaintenantSecret() { return UtcMsEnDateTime(MaintenantUtcMs(), false); }

namespace {
// A value without bytes (a record never initialised, the default article)
// reads as the empty text rather than as a deciphering error.
String ClairOuVide(const TypeMotDePasseChiffre& AValeur) {
  return AValeur.FValeurChiffree.empty() ? String() : AValeur.GetValeur();
}
}  // namespace

String TStringReprSecretAuthentification::ToStringRepr(const void* AContenu) const {
  const auto& secret = *static_cast<const TypeSecretAuthentification*>(AContenu);
  String login;
  // A login that cannot be deciphered must not prevent the secret from being described, so "?"
  // takes its place.
  try {
    login = secret.Login.GetValeur();
  } catch (const Exception&) {
    login = u"?";
  }
  return TypeInfo<TypeStatutMotDePasse>()->NomValeur(secret.StatutMDP_) + u" " + login;
}

// ---------------------------------------------------------------------------
// Fingerprints and aleas

TypeMotDePasseChiffre TypeSecretAuthentification::CalculerEmpreinte(const TypeMotDePasseChiffre& AMotDePasse,
                                                                    const TypeMotDePasseChiffre& AAlea,
                                                                    bool AProjete) {
  // The alea goes before the text, so the same password gives different fingerprints under
  // different aleas. With AProjete, "Élodie" and "ELODIE" hash alike; without it they differ. A
  // check must use the same alea and the same projection as the setting did.
  String texte = ClairOuVide(AMotDePasse);
  if (AProjete) texte = ProjeterTexteSansCasseNiAccents(texte);
  return TypeMotDePasseChiffre::Create(EmpreinteSHA256EnTexte(HacherSHA256(ClairOuVide(AAlea) + texte)));
}

TypeMotDePasseChiffre TypeSecretAuthentification::NouvelAlea() {
  // Sixteen random bytes fill a GUID, whose text form is what gets hashed, not the bytes
  // themselves.
  uint8_t octets[16];
  GenererOctetsAleatoires(octets, sizeof octets);
  return TypeMotDePasseChiffre::Create(GUIDToString(GUID::FromBytes(octets)));
}

// ---------------------------------------------------------------------------
// Setting

void TypeSecretAuthentification::Initialiser() {
  *this = TypeSecretAuthentification();
  Login = TypeLoginChiffre::Create(u"");
  MotDePasseInitial_ = TypeMotDePasseChiffre::Create(u"");
  EmpreinteNumerique_ = TypeMotDePasseChiffre::Create(u"");
  Alea_ = TypeMotDePasseChiffre::Create(u"");
  StatutMDP_ = SMDP_Initial;
  DateModif_ = MaintenantSecret();
}

void TypeSecretAuthentification::Convertir(const TypeLoginChiffre& ALogin,
                                           const TypeMotDePasseChiffre& AMotDePasseChiffre, bool AMasquerMDP,
                                           bool /*AMDPTemporaire*/, TDateTime /*ADateModif*/,
                                           int32_t AIdentPourAlea) {
  // The reset comes first and also dates the secret now. The arguments must not refer to this
  // secret's own fields, which would be erased before being read.
  Initialiser();
  Login = ALogin;
  const String clair = ClairOuVide(AMotDePasseChiffre);
  // Unlike NouvelAlea, this one is reproducible: ident 12 with password "abc" hashes "12-abc", so
  // converting the same pair again gives the same alea and fingerprint.
  Alea_ = TypeMotDePasseChiffre::Create(EmpreinteMD5EnTexte(HacherMD5(Format(u"%d-%s", AIdentPourAlea, clair))));
  // A password that carries a comparison mode is fingerprinted in projected form, so that it stays
  // insensitive to case and accents.
  const bool projete = !AMotDePasseChiffre.FModeComparaison.EstVide();
  // An empty password remains initial even when masking is requested.
  if (AMasquerMDP && !clair.empty()) {
    // The status must record the projection, because VerifierMotDePasse has nothing else to tell
    // it how to hash the password offered.
    StatutMDP_ = projete ? SMDP_PersonnaliseProjete : SMDP_Personnalise;
    EmpreinteNumerique_ = CalculerEmpreinte(AMotDePasseChiffre, Alea_, projete);
    MotDePasseInitial_ = TypeMotDePasseChiffre::Create(kMasqueMotDePassePersonnalise);
  } else {
    // Here the password itself is kept and later compared directly, so the status need not say
    // whether the fingerprint was projected.
    MotDePasseInitial_ = AMotDePasseChiffre;
    StatutMDP_ = SMDP_Initial;
    EmpreinteNumerique_ = CalculerEmpreinte(AMotDePasseChiffre, Alea_, projete);
  }
}

void TypeSecretAuthentification::AffecterMotDePasseInitial(const TypeMotDePasseChiffre& AMotDePasse) {
  // The alea must be renewed before the fingerprint, which is computed from it.
  Alea_ = NouvelAlea();
  StatutMDP_ = SMDP_Initial;
  EmpreinteNumerique_ = CalculerEmpreinte(AMotDePasse, Alea_, false);
  MotDePasseInitial_ = AMotDePasse;
  DateModif_ = MaintenantSecret();
}

void TypeSecretAuthentification::AffecterMotDePassePersonnalise(const TypeMotDePasseChiffre& AMotDePasse) {
  Alea_ = NouvelAlea();
  StatutMDP_ = SMDP_Personnalise;
  EmpreinteNumerique_ = CalculerEmpreinte(AMotDePasse, Alea_, false);
  // The password is replaced by the mask; from here on only the fingerprint can verify it.
  MotDePasseInitial_ = TypeMotDePasseChiffre::Create(kMasqueMotDePassePersonnalise);
  DateModif_ = MaintenantSecret();
}

// ---------------------------------------------------------------------------
// Questions and texts

bool TypeSecretAuthentification::EstUnMotDePasseTemporaire() const {
  // Not the opposite of being personalised: SMDP_ForcerModif and SMDP_PersonnaliseProjete answer
  // yes to both questions, since such a password was chosen by the user but still has to be
  // changed.
  return StatutMDP_ == SMDP_Initial || StatutMDP_ == SMDP_ForcerModif || StatutMDP_ == SMDP_PersonnaliseProjete;
}

bool TypeSecretAuthentification::EstUnMotDePassePersonnalise() const {
  return StatutMDP_ == SMDP_Personnalise || StatutMDP_ == SMDP_ForcerModif || StatutMDP_ == SMDP_PersonnaliseProjete;
}

bool TypeSecretAuthentification::EstUnMotDePasseNonVide() const {
  // Only an initial password is deciphered to find out; any other status counts as non-empty
  // without looking.
  return StatutMDP_ != SMDP_Initial || !ClairOuVide(MotDePasseInitial_).empty();
}

String TypeSecretAuthentification::StrMotDePasseVisu(bool AChaineVideSiPersonnalise) const {
  if (EstUnMotDePasseVide()) return {};
  if (!EstUnMotDePassePersonnalise()) return kMasqueMotDePasseInitial;
  return AChaineVideSiPersonnalise ? String() : String(kMasqueMotDePassePersonnalise);
}

String TypeSecretAuthentification::StrMotDePasseEdition(bool ASecuritePlus, bool AAuteur) const {
  if (EstUnMotDePasseVide()) return {};
  if (EstUnMotDePassePersonnalise()) return kMasqueMotDePassePersonnalise;
  // The clear text is returned only to the author and only without ASecuritePlus; others see the
  // initial mask.
  if (ASecuritePlus || !AAuteur) return kMasqueMotDePasseInitial;
  return ClairOuVide(MotDePasseInitial_);
}

String TypeSecretAuthentification::StrHintMotDePasse(bool ASecuritePlus, bool AAuteur) const {
  return StrHintMotDePasse(ASecuritePlus, AAuteur, MaintenantSecret());
}

String TypeSecretAuthentification::StrHintMotDePasse(bool ASecuritePlus, bool AAuteur, TDateTime AMaintenant) const {
  if (EstUnMotDePasseVide()) return {};
  String texte;
  if (EstUnMotDePassePersonnalise()) {
    texte = LoadResString(SHintMotDePassePersonnalise);
    // A zero date means that the time of change is unknown, so no age is given.
    if (DateModif_ != 0.0) {
      // Date-times count in days and the fraction is dropped: a change at 100.25 seen at 130.75 is
      // 30.5 days old and counts as 30.
      const double jours = std::trunc(AMaintenant - DateModif_);
      if (jours >= kAgeSignaleMotDePasse)
        texte += u"\r\n" + Format(SHintMotDePasseAncien, static_cast<int32_t>(jours));
    }
  } else if (!ASecuritePlus && AAuteur) {
    texte = Format(SHintMotDePasse, ClairOuVide(MotDePasseInitial_));
  }
  // This applies to personalised statuses too, so a password to be changed gets both texts. An
  // initial password seen by someone else has no first text, hence the test before the line break.
  if (EstUnMotDePasseTemporaire()) {
    if (!texte.empty()) texte += u"\r\n";
    texte += LoadResString(SHintMotDePasseTemporaire);
  }
  return texte;
}

bool TypeSecretAuthentification::VerifierMotDePasse(const TypeMotDePasseChiffre& AMotDePasse) const {
  // The password offered is hashed with the stored alea, and projected only for the status that
  // was fingerprinted that way.
  if (EstUnMotDePassePersonnalise())
    return CalculerEmpreinte(AMotDePasse, Alea_, StatutMDP_ == SMDP_PersonnaliseProjete)
        .MemeValeurQue(EmpreinteNumerique_);
  // An initial password without bytes cannot be deciphered for comparison; it is matched by an
  // empty password only.
  if (MotDePasseInitial_.FValeurChiffree.empty()) return AMotDePasse.MemeValeurQue(TypeMotDePasseChiffre::Create(u""));
  return AMotDePasse.MemeValeurQue(MotDePasseInitial_);
}

bool TypeSecretAuthentification::ControlerNouveauLogin(const TypeLoginChiffre& ANouveauLogin,
                                                       String& AMessageErreur, bool AInterdireMemeLogin) const {
  // Cleared at once so that an accepted login leaves no earlier message behind.
  AMessageErreur.clear();
  if (AInterdireMemeLogin && ANouveauLogin.MemeValeurQue(Login)) {
    AMessageErreur = LoadResString(SMotDePasseMemeIdentifiant);
    return false;
  }
  const String nouveau = ANouveauLogin.FValeurChiffree.empty() ? String() : ANouveauLogin.GetValeur();
  if (static_cast<int32_t>(nouveau.size()) < kLongueurMinLogin) {
    AMessageErreur = Format(SNouvelIdentifiantTropCourt, kLongueurMinLogin);
    return false;
  }
  // The comparison below needs the password in clear, which only the initial status keeps;
  // otherwise the new login would be compared with the mask.
  if (StatutMDP_ != SMDP_Initial) return true;
  if (CompareStringLocale(nouveau, ClairOuVide(MotDePasseInitial_), true) == 0) {
    AMessageErreur = LoadResString(SNouvelIdentifiantEgalMotDePasse);
    return false;
  }
  return true;
}
