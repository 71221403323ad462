// The program's messages gathered with their titles ("title|text") instead
// of shown, for the length of a test.
#pragma once

#include <vector>

#include "application/objects/MessageSimple.h"
#include "foundation/objects/DictionnaireExtensions.h"

namespace essai_developpeur {

class TMessagesEssai : public TAvecInterfaces<TObjetInterfacable, IPileGestionMessageSimple> {
 public:
  TMessagesEssai() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& AMessage, const String& ATitre, uint8_t AGenre, uint16_t,
                        forms::TControl*, bool, bool, uint8_t, uint8_t) override {
    Messages.push_back(ATitre + u"|" + AMessage);
    return ReponseMessageNonAffiche(AGenre);
  }
  int32_t MessageAvecDelai(const String& AMessage, const String& ATitre, int32_t, uint8_t AGenre, uint16_t, bool,
                           uint8_t, uint8_t) override {
    Messages.push_back(ATitre + u"|" + AMessage);
    return ReponseMessageNonAffiche(AGenre);
  }
  int32_t GetNumero() override { return 98; }
  void Empiler(IGestionMessageSimple*) override {}
  void Depiler() override {}
  std::vector<String> Messages;
};

// Installs the gathering stack while it lives.
class MessagesRecueillis {
 public:
  MessagesRecueillis() : messages(New<TMessagesEssai>()) {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(messages.get()));
  }
  ~MessagesRecueillis() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
  MessagesRecueillis(const MessagesRecueillis&) = delete;
  MessagesRecueillis& operator=(const MessagesRecueillis&) = delete;
  RefPtr<TMessagesEssai> messages;
};

}  // namespace essai_developpeur
