// Dynamic server options: an administered server's option sets travel as one
// XML text, the options flux (root "root", one "optionsdyn" element per set
// with its name in "nom", holding the set's values tree as an options file
// holds it), through the remote service `IServiceASOptionsDynamiquesServeur`
// (declared in I_ServiceASOptionsDynamiquesServeur.nvidl).
//
// The server offers `TServiceASOptionsDynamiquesServeur` in its list of
// services; the console reaches it through a proxy on the server's
// interlocutor, like any remote service, and reads or writes the flux with
// `LireFluxOptions` and `ConstruireFluxOptions` over its private copies.
#pragma once

#include <vector>

#include "application/settings/I_ServiceASOptionsDynamiquesServeur.h"
#include "application/settings/OptionsDynamiques.h"
#include "communication/remote/ProxyServiceInvocable.h"

// Registers the remote interface (idempotent): part of the application
// library's start-up registration.
void RecenserServiceASOptionsDynamiquesServeur();

// The service's description, built from its declaration.
RefPtr<IInfoServiceInvocable> DecrireServiceASOptionsDynamiquesServeur();

// Builds a flux from the wrappers, in order: with AInitialiser each wrapper is
// first filled from its record (Initialiser), otherwise its record takes the
// tree's values (Valider).
String ConstruireFluxOptions(const std::vector<TOptionsWrapper*>& AWrappers, bool AInitialiser);
// Reads a flux into the wrappers: each child of the root goes to the first
// wrapper whose set name equals its "nom" exactly (FromXMLNode); a child
// without a wrapper is skipped. Errors of parsing and of the values propagate.
void LireFluxOptions(StringView AFluxXML, const std::vector<TOptionsWrapper*>& AWrappers);

// The server side over a list of wrappers bound to the server's own records,
// offered in the server's list of services.
class TServiceASOptionsDynamiquesServeur
    : public TAvecInterfaces<TServiceInvocable, IServiceASOptionsDynamiquesServeur> {
  NV_CLASSE(TServiceASOptionsDynamiquesServeur, TServiceInvocable);

 public:
  // The wrappers are borrowed: they must outlive the service. `AListe` may be
  // null for a service called in the process only.
  TServiceASOptionsDynamiquesServeur(TListeProxiesServicesInvocables* AListe, std::vector<TOptionsWrapper*> AWrappers);

  String GetFluxXML() override;
  void SetFluxXML(const String& AFluxXML, const std::vector<String>& AOptionsASauvegarder,
                  const std::vector<String>& AFichiersOptionsASupprimer) override;

 protected:
  void DefinirProxies() override;

 private:
  std::vector<TOptionsWrapper*> FWrappers;
};
