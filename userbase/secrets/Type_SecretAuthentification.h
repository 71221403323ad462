// The authentication secret of a user: the login, the password's status, a
// random alea, the fingerprint of the password computed with that alea, the
// date of the last change and, while the password is the initial one handed
// out by an administrator, that password itself.
//
// Fingerprint of a password P with an alea A: SHA-256 of the UTF-8 bytes of
// A's clear text followed by P's (projected without case and accents for the
// status `SMDP_PersonnaliseProjete`), written as 64 upper-case hexadecimal
// digits and held enciphered. Logins and passwords are read only through
// their enciphered types.
//
// The clear initial password is shown only to the administrator who set it
// (`TAuteursMotsDePasseInitiaux`), and never when the security option is on;
// the record's text representation holds no password, so traces and
// debugging views never carry one.
#pragma once

#include <cstdint>

#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "platform/core/DateTime.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/types/AttributsTypes.h"

NV_RESOURCESTRING(SMotDePasseMemeIdentifiant, u"Vous avez spécifié le même identifiant !");
NV_RESOURCESTRING(SNouvelIdentifiantTropCourt, u"Le nouvel identifiant doit avoir au minimum %d caractères.");
NV_RESOURCESTRING(SNouvelIdentifiantEgalMotDePasse, u"Le nouvel identifiant doit être différent du mot de passe.");
NV_RESOURCESTRING(SHintMotDePassePersonnalise, u"L'utilisateur a personnalisé son mot de passe");
NV_RESOURCESTRING(SHintMotDePasseAncien, u"Le mot de passe n'a pas été modifié depuis %d jours.");
NV_RESOURCESTRING(SHintMotDePasse, u"Mot de passe : %s");
NV_RESOURCESTRING(SHintMotDePasseTemporaire,
                  u"L'utilisateur devra impérativement personnaliser son mot de passe à la prochaine connexion");

NV_ENUM(TypeStatutMotDePasse, SMDP_Initial, SMDP_Personnalise, SMDP_ForcerModif, SMDP_PersonnaliseProjete);

// What a personalised password shows instead of itself, and what a password
// not yet personalised shows when it must stay hidden.
inline constexpr const char16_t* kMasqueMotDePassePersonnalise = u"\u25CC\u25CC\u25CC\u25CC\u25CC";
inline constexpr const char16_t* kMasqueMotDePasseInitial = u"\u25CF\u25CF\u25CF\u25CF\u25CF";
// The minimum length of a new login.
inline constexpr int32_t kLongueurMinLogin = 2;
// From this age in whole days, the hint tells that a password was not changed.
inline constexpr int32_t kAgeSignaleMotDePasse = 270;

struct TypeSecretAuthentification;

// The text of a secret in traces and debugging views: the status and the
// login, never a password, an alea or a fingerprint.
class TStringReprSecretAuthentification : public TStringReprDecl {
 public:
  String ToStringRepr(const void* AContenu) const override;
};
NV_TYPE_ATTRIBUTES(TypeSecretAuthentification, AttributDefaultStringRepr<TStringReprSecretAuthentification>());

struct TypeSecretAuthentification {
  NV_FIELDS(TypeSecretAuthentification,
    (StatutMDP_, TypeStatutMotDePasse),
    (EmpreinteNumerique_, TypeMotDePasseChiffre),
    (Alea_, TypeMotDePasseChiffre),
    (DateModif_, TDateTime),
    (MotDePasseInitial_, TypeMotDePasseChiffre),
    (Login, TypeLoginChiffre))

  // Empty login and passwords (enciphered forms of an empty text), status
  // `SMDP_Initial`, changed now.
  void Initialiser();
  // A secret from a login and a password of an older form; the alea is
  // derived from the ident and the password. `AMDPTemporaire` and
  // `ADateModif` do not change the result: the secret is changed now.
  void Convertir(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasseChiffre, bool AMasquerMDP,
                 bool AMDPTemporaire, TDateTime ADateModif, int32_t AIdentPourAlea);
  // A new alea, the status, the fingerprint, the initial password kept
  // (initial) or masked (personalised), changed now.
  void AffecterMotDePasseInitial(const TypeMotDePasseChiffre& AMotDePasse);
  void AffecterMotDePassePersonnalise(const TypeMotDePasseChiffre& AMotDePasse);

  // Temporary: initial, must change, or projected. Personalised: any status
  // but initial.
  bool EstUnMotDePasseTemporaire() const;
  bool EstUnMotDePassePersonnalise() const;
  bool EstUnMotDePasseInitial() const { return StatutMDP_ == SMDP_Initial; }
  bool EstUnMotDePasseNonVide() const;
  bool EstUnMotDePasseVide() const { return !EstUnMotDePasseNonVide(); }

  // Empty for an empty password; "●●●●●" when not personalised; for a
  // personalised one, empty or "◌◌◌◌◌".
  String StrMotDePasseVisu(bool AChaineVideSiPersonnalise) const;
  // Empty for an empty password; "◌◌◌◌◌" when personalised; otherwise the
  // clear initial password only when the security option is off and the
  // viewer is the administrator who set it (`AAuteur`), else "●●●●●".
  String StrMotDePasseEdition(bool ASecuritePlus, bool AAuteur = false) const;
  // The hint of the users list; the clear initial password appears under
  // the same conditions as in StrMotDePasseEdition. `AMaintenant`: the
  // local date-time the age is counted to (now by default).
  String StrHintMotDePasse(bool ASecuritePlus, bool AAuteur = false) const;
  String StrHintMotDePasse(bool ASecuritePlus, bool AAuteur, TDateTime AMaintenant) const;

  // Whether the password is the user's.
  bool VerifierMotDePasse(const TypeMotDePasseChiffre& AMotDePasse) const;
  bool VerifierAvecEmpreinte(const TypeMotDePasseChiffre& AEmpreinte) const {
    return EmpreinteNumerique_.MemeValeurQue(AEmpreinte);
  }
  TypeMotDePasseChiffre GetEmpreinteNumerique() const { return EmpreinteNumerique_; }

  // Whether the new login is acceptable; otherwise the message says why.
  bool ControlerNouveauLogin(const TypeLoginChiffre& ANouveauLogin, String& AMessageErreur,
                             bool AInterdireMemeLogin) const;

  // The fingerprint of a password with an alea, projected or not.
  static TypeMotDePasseChiffre CalculerEmpreinte(const TypeMotDePasseChiffre& AMotDePasse,
                                                 const TypeMotDePasseChiffre& AAlea, bool AProjete);
  // 16 random bytes written as a braced GUID text, enciphered.
  static TypeMotDePasseChiffre NouvelAlea();
};

// What a verification of a login and a password needs.
struct TypeInfosPourVerifLoginEtMotDePasse {
  NV_FIELDS(TypeInfosPourVerifLoginEtMotDePasse,
    (Login, TypeLoginChiffre),
    (Alea, TypeMotDePasseChiffre),
    (Empreinte, TypeMotDePasseChiffre),
    (EstProjete, bool),
    (MdpVide, bool))
};

// The local date-time now, as secrets record their changes.
TDateTime MaintenantSecret();
