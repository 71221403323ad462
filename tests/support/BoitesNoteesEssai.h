// The program's simple messages noted (text and title, in order) instead of
// shown, each answered "Oui".
#pragma once

#include <utility>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "foundation/objects/DictionnaireExtensions.h"

// Stands in for the message stack so that code asking a question continues at once, without a
// user. Both message calls append to the public Boites, which a test reads afterwards, while
// stacking and unstacking handlers has no effect.
class TBoitesNoteesEssai : public TAvecInterfaces<TObjetInterfacable, IPileGestionMessageSimple> {
 public:
  TBoitesNoteesEssai() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& ATexte, const String& ATitre, uint8_t, uint16_t, forms::TControl*, bool,
                        bool, uint8_t, uint8_t) override {
    Boites.push_back({ATexte, ATitre});
    return kReponseOui;
  }
  int32_t MessageAvecDelai(const String& ATexte, const String& ATitre, int32_t, uint8_t, uint16_t, bool, uint8_t,
                           uint8_t) override {
    // Noted exactly like a message without delay, so Boites does not tell the two calls apart.
    Boites.push_back({ATexte, ATitre});
    return kReponseOui;
  }
  int32_t GetNumero() override { return 0; }
  void Empiler(IGestionMessageSimple*) override {}
  void Depiler() override {}
  std::vector<std::pair<String, String>> Boites;
};
