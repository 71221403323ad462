// "Options Admin Serveur": the console's own switches, read through the global
// record `OptionsAdminServeur` (compiled defaults, then the set's file).
#pragma once

#include "application/settings/OptionsDynamiques.h"

struct TypeOptionsAdminServeur {
  NV_FIELDS(TypeOptionsAdminServeur, (debug, bool), (ForcerVisibiliteBarre, bool))
};
// The strings repeat the field names of NV_FIELDS; rename both together.
NV_TYPE_ATTRIBUTES(TypeOptionsAdminServeur, new TAttributNomOptions(u"Options Admin Serveur"),
                   new TAttributOptionsChamps({Opt(u"debug", u"active le mode de debug"),
                                               Opt(u"ForcerVisibiliteBarre",
                                                   u"Force la visibilité de la barre de contrôle")}))

const TypeOptionsAdminServeur& OptionsAdminServeurParDefaut();
// Writable, and separate from the defaults: changing it leaves OptionsAdminServeurParDefaut as it
// was.
extern TypeOptionsAdminServeur OptionsAdminServeur;

class TOptionsWrapperAdminServeur : public TOptionsWrapperRTTI<TypeOptionsAdminServeur> {
 public:
  // Hands over the address of the global, so instances of this wrapper work on one shared record,
  // with the compiled defaults as reference.
  TOptionsWrapperAdminServeur() { InitialiserOptions(&OptionsAdminServeur, OptionsAdminServeurParDefaut()); }
  String NomClasse() const override { return u"TOptionsWrapperAdminServeur"; }
};
