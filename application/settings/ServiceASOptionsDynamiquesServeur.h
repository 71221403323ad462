// Dynamic server options: an administered server's option sets travel as one
// XML text, the options flux (root "root", one "optionsdyn" element per set
// with its name in "nom", holding the set's values tree as an options file
// holds it), through the remote service `IServiceASOptionsDynamiquesServeur`.
#pragma once

#include <vector>

#include "application/settings/OptionsDynamiques.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"

struct IServiceASOptionsDynamiquesServeur : IInterface {
  NV_IID("{D2717159-AA7F-4608-873E-FE5CB836054A}", IInterface);
  // The server's current options as a flux.
  virtual String GetFluxXML() = 0;
  // The server takes the flux's values, writes the files of the sets named in
  // AOptionsASauvegarder and deletes those named in AFichiersOptionsASupprimer.
  virtual void SetFluxXML(StringView AFluxXML, const std::vector<String>& AOptionsASauvegarder,
                          const std::vector<String>& AFichiersOptionsASupprimer) = 0;
};

// Builds a flux from the wrappers, in order: with AInitialiser each wrapper is
// first filled from its record (Initialiser), otherwise its record takes the
// tree's values (Valider).
String ConstruireFluxOptions(const std::vector<TOptionsWrapper*>& AWrappers, bool AInitialiser);
// Reads a flux into the wrappers: each child of the root goes to the first
// wrapper whose set name equals its "nom" exactly (FromXMLNode); a child
// without a wrapper is skipped. Errors of parsing and of the values propagate.
void LireFluxOptions(StringView AFluxXML, const std::vector<TOptionsWrapper*>& AWrappers);

// The server side over a list of wrappers bound to the server's own records.
class TServiceASOptionsDynamiquesServeur
    : public TAvecInterfaces<TObjetInterfacable, IServiceASOptionsDynamiquesServeur> {
  NV_CLASSE(TServiceASOptionsDynamiquesServeur, TObjetInterfacable);

 public:
  // The wrappers are borrowed: they must outlive the service.
  explicit TServiceASOptionsDynamiquesServeur(std::vector<TOptionsWrapper*> AWrappers);

  String GetFluxXML() override;
  void SetFluxXML(StringView AFluxXML, const std::vector<String>& AOptionsASauvegarder,
                  const std::vector<String>& AFichiersOptionsASupprimer) override;

 private:
  std::vector<TOptionsWrapper*> FWrappers;
};
