// The handler of the simple-message service that the applications put at
// the bottom of the handler stack: each call becomes one of the skinned
// boxes, shown, and answers the modal result of the button that closed it.
//
// The messages without a control of their own are shown by the boxes that
// lay out a message and its check boxes as HTML; they come through the
// factory IFabriqueBoitesMessage that those boxes register. Until one is
// registered, such a message is shown as plain text in the box of its kind
// (HTML made plain), without countdown.
#pragma once

#include "application/objects/MessageSimple.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"

// What a message without a control asks of its box.
struct TDemandeBoiteMessage {
  uint8_t Genre = 0;
  TNVBDBoutons Boutons = 0;
  String Message;
  String Titre;
  bool Html = false;
  // With a countdown of DelaiMs (0: none); the box answers 0 when it runs out.
  bool AvecDelai = false;
  int32_t DelaiMs = 0;
};

// Makes the box of a message without a control, its text in place.
struct IFabriqueBoitesMessage : IInterface {
  NV_IID("{86E72298-65B5-4F48-B2B0-98270E8BB925}", IInterface);
  virtual TNVCustomBoiteDeDialogue* CreerBoite(TComponent* AOwner, const TDemandeBoiteMessage& ADemande) = 0;
};

// The mask of the service turned into dialog buttons (bits 0 to 8).
TNVBDBoutons BoutonsDepuisMasque(uint16_t AMasque);

class TGestionMessageSimpleSkin : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
  NV_CLASSE(TGestionMessageSimpleSkin, TObjetInterfacable);

 public:
  explicit TGestionMessageSimpleSkin(int32_t ANumero);

  int32_t MessageSimple(bool ASkinne, const String& AMessage, const String& ATitre, uint8_t AGenre,
                        uint16_t ABoutons, forms::TControl* AControle, bool AAjusterLargeur, bool AAttendre,
                        uint8_t AModeFile, uint8_t AOptions) override;
  int32_t MessageAvecDelai(const String& AMessage, const String& ATitre, int32_t ADelaiMs, uint8_t AGenre,
                           uint16_t ABoutons, bool AAttendre, uint8_t AModeFile, uint8_t AOptions) override;
  int32_t GetNumero() override { return FNumero; }

 private:
  int32_t Montrer(TNVCustomBoiteDeDialogue* ABoite, bool AAttendre);
  TNVCustomBoiteDeDialogue* CreerBoiteSansControle(const TDemandeBoiteMessage& ADemande);
  int32_t FNumero;
};

// Registers the stack of handlers with this handler (number 1) at its
// bottom, unless a stack is registered already; answers whether it did.
bool InstallerGestionMessageSimpleSkin();
// Withdraws the stack InstallerGestionMessageSimpleSkin registered.
void RetirerGestionMessageSimpleSkin();
