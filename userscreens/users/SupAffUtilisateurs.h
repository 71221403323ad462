// The actions of the users list that reach the controller on their own: the
// reset of a user's PIN code, for super-administrators only, after a
// confirmation that also asks whether the user's registered devices go too.
#pragma once

#include <cstdint>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

struct IGestionBaseUtilisateurs;
struct IInformationApplication;

NV_RESOURCESTRING(SupAffUtilisateurs_RS_SeulSPRPeutReInitialiserCodePIN,
                  u"Seul un superadministrateur peut réinitialiser un code PIN");
NV_RESOURCESTRING(SupAffUtilisateurs_RS_PasDeCodePIN,
                  u"La réinitialisation du code PIN est impossible car cet utilisateur n'a pas choisi la stratégie de "
                  u"saisie d'un code PIN.");
NV_RESOURCESTRING(SupAffUtilisateurs_RS_PINMultiSelection,
                  u"La génération d'un nouveau code PIN n'est pas disponible en multisélection.");
NV_RESOURCESTRING(SupAffUtilisateurs_RS_ConfirmerNouveauCodePIN,
                  u"Confirmez-vous la génération d'un nouveau code PIN pour l'utilisateur sélectionné ?");

// Asks the controller for a new PIN code of the user (number in the users
// table) and shows it; true when a code was obtained and shown. Every refusal
// (rights, user, answer, remote failure) is told to the user and answers false.
bool ReinitialiserCodePINUtilisateur(IGestionBaseUtilisateurs* AGestionBase,
                                     IInformationApplication* AInformationApplication, uint32_t ANumeroUtilisateur);
