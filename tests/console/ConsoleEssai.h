// What the console screens' tests share: the messages shown, noted instead of
// shown, in the order they came, with their kind.
#pragma once

#include <vector>

#include "application/objects/MessageSimple.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/ObjetInterfacable.h"

namespace essai_console {

// One noted message: its text and the kind passed with it. The other arguments of the call are
// dropped.
struct MessageNote {
  String Texte;
  uint8_t Genre = 0;
};

// Answers both kinds of message at once with Reponse, after noting them in one list, so a test
// reads them in call order and no window waits for a click.
class TMessagesConsoleNotes : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
  NV_CLASSE(TMessagesConsoleNotes, TObjetInterfacable);

 public:
  TMessagesConsoleNotes() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String&, uint8_t genre, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    Notes.push_back({m, genre});
    return Reponse;
  }
  int32_t MessageAvecDelai(const String& m, const String&, int32_t, uint8_t genre, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Notes.push_back({m, genre});
    return Reponse;
  }
  int32_t GetNumero() override { return 71; }
  std::vector<MessageNote> Notes;
  // A test that needs another answer sets it before the call.
  int32_t Reponse = kReponseOui;
};

// Registered for the test's time.
struct MessagesConsole {
  // Declared before pile, whose initializer takes notes.get(): members are built in declaration
  // order.
  RefPtr<TMessagesConsoleNotes> notes = New<TMessagesConsoleNotes>();
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(notes.get());
  MessagesConsole() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(pile.get()));
  }
  // Removes by interface identifier, not by object, so two of these must not live at once.
  ~MessagesConsole() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
  // A copy's destructor would remove the registration while the first object still counts on it.
  MessagesConsole(const MessagesConsole&) = delete;
  MessagesConsole& operator=(const MessagesConsole&) = delete;
  std::vector<String> Textes() const {
    std::vector<String> t;
    for (const MessageNote& n : notes->Notes) t.push_back(n.Texte);
    return t;
  }
};

}  // namespace essai_console
