// Whether the controller is reachable before a user edit: its login peer
// (function 8) is published, or known to the peer published for function 4.
// When it is not, the user is told "Le controleur est désactivé" /
// "Modification impossible !". `EControleurDeconnecte` is what the user-base
// screens raise for an edit attempted meanwhile.
#pragma once

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SControleurDesactive, u"Le controleur est désactivé");
NV_RESOURCESTRING(SModificationImpossibleControleur, u"Modification impossible !");

inline constexpr uint32_t kFonctionLoginControleur = 8;
inline constexpr uint32_t kFonctionPublicationControleur = 4;

class EControleurDeconnecte : public Exception {
 public:
  using Exception::Exception;
  NV_EXCEPTION_METHODS(EControleurDeconnecte)
};

bool ControleurConnecte();
// ControleurConnecte; when false the message is shown first.
bool VerifierControleurConnecte();
void AfficherControleurDesactive();
