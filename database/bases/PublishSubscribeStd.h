// The publishers of a base's notifications: event-path publishers
// (foundation/objects/Publisher.h) whose whole families of events can be
// switched off together while a base is being filled.
//
// `TypeOperation` names what a notification reports; its event names are the
// path elements under which the operations are published. While a base's
// events are inhibited, `TPublisherStd` silences the "API" events and
// `TPublisherParametresBase` also the "PARAMBASE" ones, the changes of the
// base's parameter objects: "PARAMBASE", the class name of the parameter
// object, then (for any operation but `cNotifGenerique`) the operation's
// event name and the parameter's name when one is given. Inhibitions nest:
// as many lifts as inhibitions switch the events on again.
#pragma once

#include "foundation/objects/Publisher.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

class TParametresBase;

NV_ENUM(TypeOperation, cNotifGenerique, cNotifAvantCreation, cNotifApresCreation, cNotifAvantModification,
        cNotifApresModification, cNotifAvantSuppression, cNotifApresSuppression);

// "NotifGenerique", "AvantCreation", "ApresCreation", "AvantModification",
// "ApresModification", "AvantSuppression", "ApresSuppression".
String NomEvenementOperation(TypeOperation operation);

// The root names of the families.
inline constexpr char16_t kEvenementsApi[] = u"API";
inline constexpr char16_t kEvenementsParametresBase[] = u"PARAMBASE";

class TPublisherStd : public TPublisher {
 public:
  // Switches "API" off, respectively on again.
  virtual void InhiberEvenementsBase();
  virtual void DesinhiberEvenementsBase();
};

class TPublisherParametresBase : public TPublisherStd {
 public:
  // Whether the base holds its changes back; the base's publisher answers it.
  virtual bool ChangementsRetenus() = 0;
  // Publishes a change of a parameter object (path above) with `AArg`.
  virtual void NotifierParametreBase(TParametresBase* AParametreBase, TypeOperation AOperation,
                                     StringView ANomParametre, void* AArg);
  // Inhibits as TPublisherStd, then switches "PARAMBASE" off; the lift in
  // the reverse order.
  void InhiberEvenementsBase() override;
  void DesinhiberEvenementsBase() override;
};
