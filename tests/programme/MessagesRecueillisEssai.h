// The messages of the program, gathered instead of shown, for the tests of
// the console's start-up.
#pragma once

#include <vector>

#include "application/objects/MessageSimple.h"
#include "foundation/objects/DictionnaireExtensions.h"

namespace nvtest {

class TMessagesRecueillis : public TAvecInterfaces<TObjetInterfacable, IPileGestionMessageSimple> {
 public:
  TMessagesRecueillis() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& AMessage, const String&, uint8_t AGenre, uint16_t, forms::TControl*, bool,
                        bool, uint8_t, uint8_t) override {
    Messages.push_back(AMessage);
    return ReponseMessageNonAffiche(AGenre);
  }
  int32_t MessageAvecDelai(const String& AMessage, const String&, int32_t, uint8_t AGenre, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Messages.push_back(AMessage);
    return ReponseMessageNonAffiche(AGenre);
  }
  int32_t GetNumero() override { return 99; }
  void Empiler(IGestionMessageSimple*) override {}
  void Depiler() override {}
  std::vector<String> Messages;

  // A collector in place of the message stack, from now on.
  static RefPtr<TMessagesRecueillis> Installer() {
    RefPtr<TMessagesRecueillis> messages = New<TMessagesRecueillis>();
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(messages.get()));
    return messages;
  }
};

}  // namespace nvtest
