// The messages an administered server sends its console (a title, a text,
// plain or HTML), queued per entity in order of arrival and shown one by one
// while the entity is on screen. A message is only worth showing within 20
// seconds of its arrival: older ones are dropped whenever the queue is read
// or grows.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "administration/entities/EntiteAdministrable.h"
#include "userbase/sessions/I_NotificationMessagesServeur.h"
#include "userbase/sessions/MessagesServeur.h"

class TGestionServeurAdministreSignale;

// The age, in whole seconds, past which a message is dropped.
inline constexpr int64_t kAgeMaxMessageServeur = 20;

class TGestionASMessages : public TAvecInterfaces<TObjetInterfacable, INotificationMessagesServeur> {
  NV_CLASSE(TGestionASMessages, TObjetInterfacable);

 public:
  using TypeHorloge = std::function<TDateTime()>;

  // Registers itself among the entity's companions (owned, refreshed with
  // the priority subscribers); `AHorloge` gives the local time (now by default).
  explicit TGestionASMessages(TEntiteAdministrable* AEntite, TypeHorloge AHorloge = nullptr);

  // Purges, appends the message dated now, and posts a refresh of the entity.
  void SurAjoutMessage(const String& AMessage, const String& ATitre, bool AFormatHTML) override;
  // Purges; the oldest message, removed; false when none is left.
  bool ExtraireMessage(TypeMessagesServeur& AMessage);
  void PurgerMessages();
  size_t Nombre() const { return FMessages.size(); }

 protected:
  TEntiteAdministrable* FEntite;

 private:
  TypeHorloge FHorloge;
  std::vector<TypeMessagesServeur> FMessages;
};

// The queue of a signalled server, fed by the server's notifications.
class TGestionASMessagesServeur : public TGestionASMessages {
  NV_CLASSE(TGestionASMessagesServeur, TGestionASMessages);

 public:
  explicit TGestionASMessagesServeur(TGestionServeurAdministreSignale* AEntite);
  ~TGestionASMessagesServeur() override;

 private:
  class TRelais;
  TGestionServeurAdministreSignale* FServeur;
  RefPtr<IInterface> FRelais;
};

// Shows the queued messages while the entity is displayed and no nested
// wait runs: each as a box with a 10-second countdown, the next one after the
// previous box closed; dropped unseen while the main window is minimised.
class TAfficheurMessagesServeurAS : public TAvecInterfaces<TObjetInterfacable, IActualisable> {
  NV_CLASSE(TAfficheurMessagesServeurAS, TObjetInterfacable);

 public:
  explicit TAfficheurMessagesServeurAS(TEntiteAdministrable* AEntite);
  void Actualiser() override;
  void AfficherMessages();

 private:
  TEntiteAdministrable* FEntite;
  bool FEnCours = false;
};
