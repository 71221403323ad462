/*
 * Builds an EduConnect parameter set around an inner CAS set, which the factory supplies and the
 * constructor presets with the hub's address and the direct login. The outer set holds the
 * identity and the identifier source, and passes that source on to the inner set after SetIdentite
 * and after a binary read. The XML methods add only the pilot flag and the declared addresses to
 * the inherited form, so the hub's address comes from the options at construction.
 */
#include "userbase/delegation/ParametresDelegationEduConnect.h"

#include "application/settings/OptionsCommunProduits.h"
#include "serialisation/documents/XMLUtils.h"

String UrlHubEduConnect() {
  // The option is read at each call, but a set copies the result once: one built before the option
  // changes keeps its address.
  const bool production = OptionsCommunProduits.HubDelegationAuthentification.serveurProduction;
  return String(production ? kHoteHubEduConnectProduction : kHoteHubEduConnectPreProduction) + kCheminHubEduConnect;
}

TParametresDelegationEduConnect::TParametresDelegationEduConnect(const GUID& AId, StringView ANom,
                                                                 const GUID& AIdSourceIdentifiant,
                                                                 RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur)
    : TAvecInterfaces(std::move(AAccesseur)) {
  SetProtocole(daEduConnect);
  // The qualified name picks the inherited version; the override would also forward the source to
  // the inner set, which does not exist yet.
  TParametresDelegationAuthentification::SetIdentite(AId, ANom, AIdSourceIdentifiant);
  FParametresCas = QueryRef<IParametresDelegationAuthentificationCAS>(
      TFabriqueDelegationAuthentification::InstancierParametres(daCAS, AId, ANom, AIdSourceIdentifiant));
  // Without a CAS set from the factory the pointer stays null, and GetParametresCas answers null.
  if (FParametresCas) {
    // The getter returns a copy, so the changed record must be handed back with SetParamAuthCas to
    // take effect.
    TypeParamAuthCas parametres = FParametresCas->GetParamAuthCas();
    parametres.UrlServeurCas = UrlHubEduConnect();
    parametres.LoginDirect = true;
    FParametresCas->SetParamAuthCas(parametres);
  }
}

void TParametresDelegationEduConnect::DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& AMeta) {
  AttacherInstanciateurs<TInstanciateurParametresDelegationEduConnect>(AMeta);
}

void TParametresDelegationEduConnect::TransmettreSourceIdentifiant() {
  // The source setter is reached through the general interface; when the query yields nothing, the
  // call does nothing.
  if (auto cas = QueryRef<IParametresDelegationAuthentification>(FParametresCas))
    cas->SetIdSourceIdentifiant(GetIdSourceIdentifiant());
}

void TParametresDelegationEduConnect::SetIdentite(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant) {
  TParametresDelegationAuthentification::SetIdentite(AId, ANom, AIdSourceIdentifiant);
  TransmettreSourceIdentifiant();
}

void TParametresDelegationEduConnect::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  // Must follow the inherited read, which may have replaced the source.
  TransmettreSourceIdentifiant();
}

void TParametresDelegationEduConnect::SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) {
  TParametresDelegationAuthentification::SerialiserDansXml(ANoeud, AComplet);
  // Written only when true; the reader takes a missing element as false.
  if (FPilote) TXMLUtils::AjouterNoeudBool(ANoeud, u"Pilote", true);
  // One element per address, in list order and with duplicates kept.
  for (const String& url : FUrlsServiceDeclarees) TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlServiceDeclaree", url);
}

bool TParametresDelegationEduConnect::DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) {
  const bool resultat = TParametresDelegationAuthentification::DeserialiserDepuisXml(ANoeud, AVersion);
  FPilote = TXMLUtils::ValeurBool(ANoeud, u"Pilote", false);
  // A second read replaces the list instead of adding to it.
  FUrlsServiceDeclarees.clear();
  for (TDomNoeud url : SelectionnerNoeuds(ANoeud, u"UrlServiceDeclaree"))
    FUrlsServiceDeclarees.push_back(url.Texte());
  // Only the inherited reading decides the result; missing elements here are no failure.
  return resultat;
}

TParametresDelegationAuthentification* TInstanciateurParametresDelegationEduConnect::Creer(
    const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
    RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) {
  return NewObject<TParametresDelegationEduConnect>(AId, ANom, AIdSourceIdentifiant, std::move(AAccesseur));
}
