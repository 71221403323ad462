// Account securing: the strategies of a second factor a user chooses from,
// the actions a login may ask of the user, the kinds of connection source,
// and the records the controller and the console exchange about them (the
// securing information of one login, its screen's settings, and the
// identifiers of a connection source that the console keeps between logins).
//
// PIN codes, aleas, identifiers and labels are enciphered values; this unit
// never reads their contents.
#pragma once

#include <cstdint>
#include <vector>

#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/secrets/Type_OptionsGenerationMotDePasse.h"
#include "userbase/types/MethodesEnsembles.h"

using TBytes = std::vector<uint8_t>;

NV_ENUM(TypeModeGestionDoubleAuthentification, MGDA_PasEncoreChoisi, MGDA_Inactive, MGDA_NotificationSeulement,
        MGDA_SaisieCodePIN);
NV_SET(TypeModesGestionDoubleAuthentification, TypeModeGestionDoubleAuthentification);
// The set as a Cardinal and back, bits 0 to 3 kept.
using TMethodesModesGestionDoubleAuthentification = TMethodesSetOf<TypeModesGestionDoubleAuthentification>;

NV_ENUM(TypeActionIHMSecurisationCompte, AIHMSC_PersonnalisationMotDePasse, AIHMSC_ChoixStrategie,
        AIHMSC_ChoixCodePINetSource, AIHMSC_SaisieCodePINetSource, AIHMSC_ReinitCodePINetSource,
        AIHMSC_SaisieSourcePourNotifSeulement);
NV_SET(TypeActionsIHMSecurisationCompte, TypeActionIHMSecurisationCompte);

NV_ENUM(TypeGenreSourceConnexion, GSC_ClientLourd, GSC_ApplicationMobile, GSC_Navigateur);

NV_ENUM(TypeContexteBaseClient, CBC_BaseClient, CBC_AuthentificationParTokenZIR);
NV_SET(TypesContexteBaseClient, TypeContexteBaseClient);

NV_RESOURCESTRING(SModeDoubleAuthPasEncoreChoisi,
                  u"L'utilisateur n'a pas encore choisi sa stratégie de sécurisation de compte.");
NV_RESOURCESTRING(SModeDoubleAuthInactive, u"L'utilisateur a choisi de n'appliquer aucune sécurité supplémentaire.");
NV_RESOURCESTRING(SModeDoubleAuthNotification,
                  u"L'utilisateur a choisi de sécuriser son compte via l'envoi de notifications.");
NV_RESOURCESTRING(SModeDoubleAuthCodePIN, u"L'utilisateur a choisi de sécuriser son compte via la saisie d'un code PIN.");

// The account-securing information of one login.
struct TypeInfosSecurisationCompte {
  NV_FIELDS(TypeInfosSecurisationCompte,
    (FLogin, TypeLoginChiffre),
    (FNom, String),
    (FEmailOcculte, String),
    (FActions, TypeActionsIHMSecurisationCompte),
    (FRaisonPersoMDP, TypeRaisonPersonnalisationMotDePasse),
    (FReInitCodePINPossible, bool),
    (FMotDePassePersonnalise, TypeMotDePasseChiffre),
    (FModeChoisi, TypeModeGestionDoubleAuthentification),
    (FCodePIN, TypeMotDePasseChiffre),
    (FCodeReinitPIN, TypeMotDePasseChiffre),
    (FGenreSourceConnexion, TypeGenreSourceConnexion),
    (FIdentifiantSysteme, TypeMotDePasseChiffre),
    (FLibelleSysteme, TypeMotDePasseChiffre),
    (FLibelleSaisi, TypeMotDePasseChiffre),
    (FAvecEnregistrementSource, bool),
    (FChangementStrategieImpose, bool),
    (FJetonReconnexionDoubleAuth, TypeMotDePasseChiffre))

  bool ActionAFaire(TypeActionIHMSecurisationCompte AAction) const { return FActions.Contains(AAction); }
  bool AuMoinsUneActionEstNecessaire() const { return !FActions.Empty(); }
  void AffecterValeursSystemes(TypeGenreSourceConnexion AGenre, const TypeMotDePasseChiffre& AIdentifiantSysteme,
                               const TypeMotDePasseChiffre& ALibelleSysteme);
};

// What the securing screen of a login needs besides the information.
struct TypeInfosIHMSecurisationCompte {
  NV_FIELDS(TypeInfosIHMSecurisationCompte,
    (Infos, TypeInfosSecurisationCompte),
    (ModesPossibles, TypeModesGestionDoubleAuthentification),
    (TailleMinMotDePasse, int32_t),
    (OptionsMotDePasse, TypeOptionsGenerationMotDePasse),
    (ContextesBaseClient, TypesContexteBaseClient),
    (DefiPosteEmploye, TBytes))
};

// The identifiers of a connection source, kept by the console between logins.
struct TypeIdentifiantsSourceConnexion {
  NV_FIELDS(TypeIdentifiantsSourceConnexion,
    (FGenreSourceConnexion, TypeGenreSourceConnexion),
    (FIdentifiantSysteme, TypeMotDePasseChiffre),
    (FAnciensIdentifiantsSysteme, std::vector<TypeMotDePasseChiffre>),
    (FLibelleSysteme, TypeMotDePasseChiffre),
    (FJetonReconnexionDoubleAuth, TypeMotDePasseChiffre))

  // The four values, and an empty (enciphered) reconnection token.
  static TypeIdentifiantsSourceConnexion Create(TypeGenreSourceConnexion AGenre,
                                                const TypeMotDePasseChiffre& AIdentifiantSysteme,
                                                const std::vector<TypeMotDePasseChiffre>& AAnciensIdentifiants,
                                                const TypeMotDePasseChiffre& ALibelleSysteme);
  void AffecterJetonReconnexionDoubleAuth(const TypeMotDePasseChiffre& AJeton) { FJetonReconnexionDoubleAuth = AJeton; }
  void SupprimerJetonReconnexionDoubleAuth();
};

// The sentence that tells the mode a user chose; another value leaves `ATexte` as it is.
void ModeGestionDoubleAuthentificationEnTexte(TypeModeGestionDoubleAuthentification AMode, String& ATexte);
