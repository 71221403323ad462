/*
 * Fills the records that describe a connection source and puts a user's second-factor mode into
 * words. A source record starts without a reconnection token; one may be stored later and
 * withdrawn again, while the kind, identifiers and label stay unchanged.
 */
#include "userbase/secrets/Type_SecurisationCompte.h"

// Touches these three fields alone: the label typed by the user, the actions and the codes keep
// their values.
void TypeInfosSecurisationCompte::AffecterValeursSystemes(TypeGenreSourceConnexion AGenre,
                                                          const TypeMotDePasseChiffre& AIdentifiantSysteme,
                                                          const TypeMotDePasseChiffre& ALibelleSysteme) {
  FGenreSourceConnexion = AGenre;
  FIdentifiantSysteme = AIdentifiantSysteme;
  FLibelleSysteme = ALibelleSysteme;
}

TypeIdentifiantsSourceConnexion TypeIdentifiantsSourceConnexion::Create(
    TypeGenreSourceConnexion AGenre, const TypeMotDePasseChiffre& AIdentifiantSysteme,
    const std::vector<TypeMotDePasseChiffre>& AAnciensIdentifiants, const TypeMotDePasseChiffre& ALibelleSysteme) {
  TypeIdentifiantsSourceConnexion r;
  r.FGenreSourceConnexion = AGenre;
  r.FIdentifiantSysteme = AIdentifiantSysteme;
  r.FAnciensIdentifiantsSysteme = AAnciensIdentifiants;
  r.FLibelleSysteme = ALibelleSysteme;
  r.FJetonReconnexionDoubleAuth = TypeMotDePasseChiffre::Create(u"");
  return r;
}

// Puts the token back to the empty value that Create gives.
void TypeIdentifiantsSourceConnexion::SupprimerJetonReconnexionDoubleAuth() {
  FJetonReconnexionDoubleAuth = TypeMotDePasseChiffre::Create(u"");
}

// A caller reusing a string should clear it first, or a value outside the four modes leaves the
// former sentence in it.
void ModeGestionDoubleAuthentificationEnTexte(TypeModeGestionDoubleAuthentification AMode, String& ATexte) {
  switch (AMode) {
    case MGDA_PasEncoreChoisi: ATexte = LoadResString(SModeDoubleAuthPasEncoreChoisi); break;
    case MGDA_Inactive: ATexte = LoadResString(SModeDoubleAuthInactive); break;
    case MGDA_NotificationSeulement: ATexte = LoadResString(SModeDoubleAuthNotification); break;
    case MGDA_SaisieCodePIN: ATexte = LoadResString(SModeDoubleAuthCodePIN); break;
    default: break;
  }
}
