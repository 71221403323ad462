// The messages a dialog shows, noted instead of shown, and the modal actor
// the small input forms' tests use.
#pragma once

#include <utility>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/WinApi.h"

// The modal actor posts with the form library's PostMessage.
using forms::PostMessage;
#include "tests/controls/input/SaisiesEssai.h"

namespace essai_dialogues {

class TMessagesNotes : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
  NV_CLASSE(TMessagesNotes, TObjetInterfacable);

 public:
  TMessagesNotes() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String&, uint8_t, uint16_t, forms::TControl*, bool, bool, uint8_t,
                        uint8_t) override {
    Messages.push_back(m);
    return kReponseOui;
  }
  int32_t MessageAvecDelai(const String& m, const String&, int32_t, uint8_t, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Messages.push_back(m);
    return kReponseOui;
  }
  int32_t GetNumero() override { return 71; }
  std::vector<String> Messages;
};

// Registered for the test's time.
struct MessagesNotes {
  RefPtr<TMessagesNotes> notes = New<TMessagesNotes>();
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(notes.get());
  MessagesNotes() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(pile.get()));
  }
  ~MessagesNotes() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
  const std::vector<String>& Messages() const { return notes->Messages; }
};

}  // namespace essai_dialogues
