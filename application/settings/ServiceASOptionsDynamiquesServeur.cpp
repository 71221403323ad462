/*
 * Turns a list of borrowed option wrappers into one XML text and back, and offers both directions
 * as a remote service. Producing the flux refreshes the wrappers from their records first.
 * Receiving one fills the wrappers first, then saves or deletes the option files whose set names
 * the caller listed.
 */
#include "application/settings/ServiceASOptionsDynamiquesServeur.h"

#include <algorithm>

#include "serialisation/calls/InfoServiceInvocableAuto.h"

void RecenserServiceASOptionsDynamiquesServeur() { RecenserInterfaceDistante<IServiceASOptionsDynamiquesServeur>(); }

RefPtr<IInfoServiceInvocable> DecrireServiceASOptionsDynamiquesServeur() {
  // The registration is idempotent, so asking for it here makes the description independent of
  // whether the start-up registration has already run.
  RecenserServiceASOptionsDynamiquesServeur();
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceASOptionsDynamiquesServeur>::TypeInterface());
  return RefPtr<IInfoServiceInvocable>(info.get());
}

String ConstruireFluxOptions(const std::vector<TOptionsWrapper*>& AWrappers, bool AInitialiser) {
  TDomDocument document;
  document.AjouterEnfant(document.CreerInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
  TDomNoeud racine = document.AjouterEnfant(document.CreerElement(u"root"));
  for (TOptionsWrapper* wrapper : AWrappers) {
    TDomNoeud noeud = racine.AjouterEnfant(document.CreerElement(u"optionsdyn"));
    noeud.SetAttribut(u"nom", wrapper->NomOptions());
    if (AInitialiser)
      wrapper->Initialiser();
    else
      wrapper->Valider();
    wrapper->ToXmlNode(noeud);
  }
  return document.Xml();
}

void LireFluxOptions(StringView AFluxXML, const std::vector<TOptionsWrapper*>& AWrappers) {
  TDomDocument document = TDomDocument::DepuisXml(AFluxXML);
  for (TDomNoeud enfant : document.Racine().Enfants()) {
    if (!enfant.EstElement()) continue;
    String nom = enfant.Attribut(u"nom");
    auto trouve = std::find_if(AWrappers.begin(), AWrappers.end(),
                               [&](TOptionsWrapper* w) { return w->NomOptions() == nom; });
    // Two children with the same name both go to the same wrapper, in document order.
    if (trouve != AWrappers.end()) (*trouve)->FromXMLNode(enfant);
  }
}

TServiceASOptionsDynamiquesServeur::TServiceASOptionsDynamiquesServeur(TListeProxiesServicesInvocables* AListe,
                                                                       std::vector<TOptionsWrapper*> AWrappers)
    : TAvecInterfaces(AListe), FWrappers(std::move(AWrappers)) {}

void TServiceASOptionsDynamiquesServeur::DefinirProxies() {
  if (ListeProxies()) AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DecrireServiceASOptionsDynamiquesServeur()));
}

String TServiceASOptionsDynamiquesServeur::GetFluxXML() { return ConstruireFluxOptions(FWrappers, true); }

void TServiceASOptionsDynamiquesServeur::SetFluxXML(const String& AFluxXML,
                                                    const std::vector<String>& AOptionsASauvegarder,
                                                    const std::vector<String>& AFichiersOptionsASupprimer) {
  // The whole flux is read before the loop below, so an exception while parsing or converting
  // means that no ToFile or DeleteFile is called. Wrappers already read by then keep their new
  // values.
  LireFluxOptions(AFluxXML, FWrappers);
  for (TOptionsWrapper* wrapper : FWrappers) {
    const String& nom = wrapper->NomOptions();
    if (std::find(AOptionsASauvegarder.begin(), AOptionsASauvegarder.end(), nom) != AOptionsASauvegarder.end())
      wrapper->ToFile();
    // Tested independently of the save: a set named in both lists is written and then deleted.
    if (std::find(AFichiersOptionsASupprimer.begin(), AFichiersOptionsASupprimer.end(), nom) !=
        AFichiersOptionsASupprimer.end())
      wrapper->DeleteFile();
  }
}
