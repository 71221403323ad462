// The account-security helpers of the user screens: the deletion
// confirmation that also asks whether to delete the user's registered
// devices, and the glyph of a user's account-security strategy.
#pragma once

#include "controls/dialogs/NVBoiteDeDialogue.h"

NV_RESOURCESTRING(SSupprimerAppareils, u"Supprimer également tous les appareils ou navigateurs enregistrés");
NV_RESOURCESTRING(SSaisirNouveauCodePin,
                  u"l'utilisateur devra saisir à nouveau le nouveau code PIN sur tous ses appareils");

// The HTML check box of the confirmation.
inline constexpr char16_t kIdCaseSuppressionAppareils[] = u"CB_Suppression";

// Asks the question (plain text) with "&Oui" and "&Non" and a check box,
// ticked at first, to delete the devices too; answers whether the user said
// yes. ASupprimerAppareils is the check box's state after a yes, and false
// after any other answer (a refused deletion deletes no device either).
bool ConfirmerSuppressionAvecAppareils(const String& AQuestion, bool& ASupprimerAppareils);

// The icon-font code of an account-security strategy: 1 none, 2
// notifications, 3 PIN code; 0 for any other.
int GlypheStrategieSecurisation(uint8_t AStrategie);
