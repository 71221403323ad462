// What the users list's editing and its actions on a selection share: the
// loaded base, the acting user, the controller's reachability, the user
// service, and the rows written back to the display table.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"
#include "platform/core/ResString.h"

class TBaseXiUTI;
class TContenuAffUtilisateur;
struct IServiceUtilisateur;
struct TypeAffUtilisateur;

NV_RESOURCESTRING(SEditionUtiDroitsInsuffisants, u"Vos droits sont insuffisants.");
NV_RESOURCESTRING(SEditionUtiModificationImpossible, u"Modification impossible !");
NV_RESOURCESTRING(SEditionUtiCreationImpossible, u"Création impossible !");
NV_RESOURCESTRING(SEditionUtiStatutNonSuper,
                  u"Seul un superadministrateur peut permettre à un utilisateur de devenir \"Administrateur de "
                  u"planning\".");
NV_RESOURCESTRING(SEditionUtiStatutSoiMeme,
                  u"Attention, vous avez demandé de vous supprimer les droits de superadministrateur. Seul un autre "
                  u"superadministrateur pourra vous restituer ces droits. Etes vous certain de vouloir modifier votre "
                  u"statut ?");

namespace edition_utilisateurs {

// The loaded base; nil when none.
TBaseXiUTI* Base(TContenuAffUtilisateur* AContenu);
// The acting user of the base's session when it is a user of the base; 0 otherwise.
uint32_t NumeroActeur(TBaseXiUTI* ABase);
// In the client genre, whether the controller is not reachable (nothing is then sent).
bool ControleurInactif(TContenuAffUtilisateur* AContenu);
// The controller's user service of the base (raises when it offers none).
RefPtr<IServiceUtilisateur> Service(TBaseXiUTI* ABase);
// Writes the row back to the display table.
void EcrireLigne(TContenuAffUtilisateur* AContenu, uint32_t ANumero, const TypeAffUtilisateur& ALigne);
// Reads the user again from the base into the row and writes it back;
// False when the row or its user is gone.
bool RafraichirLigne(TContenuAffUtilisateur* AContenu, uint32_t ANumero);

}  // namespace edition_utilisateurs
