// A component that reads one 32-bit integer value of the local machine's
// registry under a configured key, in a chosen registry view, and keeps the
// reason of a failure instead of raising. (The foundation's registry helper is
// another class: this one lives in the namespace `composants`.)
#pragma once

#include <cstdint>

#include "platform/core/ResString.h"
#include "platform/loop/Component.h"

NV_RESOURCESTRING(SEchecOuvertureCleRegistre, u"Échec à l'ouverture de la clé de registre \"%s\". Erreur #%d");
NV_RESOURCESTRING(SValeurRegistreAbsente, u"Key \"%s\" not found in path \"%s\"");

// 0: the default view, 1: the 32-bit view, 2: the 64-bit view.
using TypeVueRegistre = uint8_t;

namespace composants {

class TRegistre : public TComponent {
  NV_OBJET(TRegistre, TComponent);

 public:
  explicit TRegistre(TComponent* AOwner) : TComponent(AOwner) {}

  // The path of the key under HKEY_LOCAL_MACHINE.
  String Racine;

  // The value, or ADefaut when it cannot be read (the reason then kept).
  int32_t LireEntier(StringView ANomValeur, int32_t ADefaut, TypeVueRegistre AVue = 0);
  bool EnErreur() const { return FEnErreur; }
  const String& MessageErreur() const { return FMessageErreur; }

 private:
  bool FEnErreur = false;
  String FMessageErreur;
};

}  // namespace composants
