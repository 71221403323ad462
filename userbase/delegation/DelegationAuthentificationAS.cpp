/*
 * Writes and reads the parameters of delegated logins, one class for each protocol, and the
 * delegation that holds a list of them. The stream carries no field names, so each Deserialiser
 * must read the same fields, in the same order and with the same types, as its Serialiser writes.
 * The derived classes put the common part first by calling the base class. Lists travel as a count
 * followed by their elements. Reading fills the object in place, so an exception midway leaves the
 * fields already read with their new values.
 */
#include "userbase/delegation/DelegationAuthentificationAS.h"

namespace {

// Two claims give 2, then Uri and Description of the first, then Uri and Description of the
// second.
void EcrireClaims(IFormatter* AFormateur, const TypeClaims& AClaims) {
  AFormateur->EcrireInteger(static_cast<int32_t>(AClaims.size()));
  for (const TypeClaim& claim : AClaims) {
    AFormateur->EcrireString(claim.Uri);
    AFormateur->EcrireString(claim.Description);
  }
}

// Each element is read from the stream before it is kept: a count larger
// than what the stream holds ends with the formatter's read error.
void LireClaims(IFormatter* AFormateur, TypeClaims& AClaims) {
  const int32_t nombre = AFormateur->LireInteger();
  AClaims.clear();
  // A count of zero or below runs no turn and leaves the list empty.
  for (int32_t i = 0; i < nombre; ++i) {
    TypeClaim claim;
    AFormateur->LireString(claim.Uri);
    AFormateur->LireString(claim.Description);
    AClaims.push_back(std::move(claim));
  }
}

}  // namespace

// The common head of every protocol's stream. The format is not used at this level; the derived
// classes pass it on only to keep the call uniform.
void TParametresASDelegationAuthentification::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireGUID(Id);
  AFormateur->EcrireString(Nom);
  AFormateur->EcrireBoolean(Actif);
  AFormateur->GetMethodesParametrees()->Ecrire(Modes);
  AFormateur->GetMethodesParametrees()->Ecrire(Espaces);
}

void TParametresASDelegationAuthentification::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->LireGUID(Id);
  AFormateur->LireString(Nom);
  Actif = AFormateur->LireBoolean();
  AFormateur->GetMethodesParametrees()->Lire(Modes);
  AFormateur->GetMethodesParametrees()->Lire(Espaces);
}

void TParametresASDelegationSaml::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AFormat);
  // OptionD goes before OptionA. This is the order of the stream, and sorting these lines on one
  // side only would swap the values without any read error, since all four are booleans.
  AFormateur->EcrireBoolean(OptionD);
  AFormateur->EcrireBoolean(OptionA);
  AFormateur->EcrireBoolean(OptionB);
  AFormateur->EcrireBoolean(OptionC);
  AFormateur->EcrireString(TexteA);
  AFormateur->EcrireString(TexteB);
  AFormateur->EcrireString(TexteC);
  AFormateur->EcrireString(TexteD);
  AFormateur->GetMethodesParametrees()->Ecrire(ServeurWsFedContacte);
  EcrireClaims(AFormateur, Claims);
}

void TParametresASDelegationSaml::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  // Same order as in Serialiser, OptionD first.
  OptionD = AFormateur->LireBoolean();
  OptionA = AFormateur->LireBoolean();
  OptionB = AFormateur->LireBoolean();
  OptionC = AFormateur->LireBoolean();
  AFormateur->LireString(TexteA);
  AFormateur->LireString(TexteB);
  AFormateur->LireString(TexteC);
  AFormateur->LireString(TexteD);
  AFormateur->GetMethodesParametrees()->Lire(ServeurWsFedContacte);
  LireClaims(AFormateur, Claims);
}

void TParametresASDelegationWsFed::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireBoolean(Indicateur);
  AFormateur->EcrireString(Texte);
  AFormateur->GetMethodesParametrees()->Ecrire(ServeurWsFedContacte);
  // The protocol's own settings travel as one string of XML inside the binary stream, so their
  // inner layout can differ without shifting the fields around them.
  AFormateur->EcrireString(ParamAuthWsFedEnTexteXml(ParamAuthWsFed, true));
}

void TParametresASDelegationWsFed::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  Indicateur = AFormateur->LireBoolean();
  AFormateur->LireString(Texte);
  AFormateur->GetMethodesParametrees()->Lire(ServeurWsFedContacte);
  // The XML goes through a local string, and is parsed only once it has been read whole.
  String texte;
  AFormateur->LireString(texte);
  // A text that does not parse raises: the read stops there.
  ParamAuthWsFedDepuisTexteXml(ParamAuthWsFed, texte);
}

void TParametresASDelegationCAS::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(Texte);
  // As for WS-Federation, the settings are one XML string, here written under the name "Cas", and
  // they come last.
  AFormateur->EcrireString(ParamAuthCasEnTexteXml(ParamAuthCas, u"Cas"));
}

void TParametresASDelegationCAS::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(Texte);
  String texte;
  AFormateur->LireString(texte);
  // The last step of the read: if the parsing raises, the common part and Texte have already been
  // replaced.
  ParamAuthCasDepuisTexteXml(ParamAuthCas, texte);
}

void TParametresASDelegationEduConnect::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AFormat);
  // Three addresses give 3 and then three strings; an empty list is the single integer 0.
  AFormateur->EcrireInteger(static_cast<int32_t>(UrlsServiceDeclarees.size()));
  for (const String& url : UrlsServiceDeclarees) AFormateur->EcrireString(url);
}

void TParametresASDelegationEduConnect::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  const int32_t nombre = AFormateur->LireInteger();
  // Cleared so that reading into an object already in use replaces its addresses instead of adding
  // to them.
  UrlsServiceDeclarees.clear();
  for (int32_t i = 0; i < nombre; ++i) {
    String url;
    AFormateur->LireString(url);
    UrlsServiceDeclarees.push_back(std::move(url));
  }
}

// Modes and Espaces are written here for the delegation as a whole, and again by each parameter
// set for itself.
void TDelegationAuthentificationAS::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->GetMethodesParametrees()->Ecrire(Protocole);
  AFormateur->GetMethodesParametrees()->Ecrire(Modes);
  AFormateur->GetMethodesParametrees()->Ecrire(Espaces);
  AFormateur->EcrireBoolean(Indicateur);
  AFormateur->EcrireInteger(static_cast<int32_t>(Parametres.size()));
  // The elements are of different classes behind one interface, so each is written as an object,
  // and AFormat goes along for its own content.
  for (const RefPtr<IParametresASDelegation>& parametres : Parametres)
    AFormateur->EcrireObjetInterface(parametres.get(), AFormat);
}

void TDelegationAuthentificationAS::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->GetMethodesParametrees()->Lire(Protocole);
  AFormateur->GetMethodesParametrees()->Lire(Modes);
  AFormateur->GetMethodesParametrees()->Lire(Espaces);
  Indicateur = AFormateur->LireBoolean();
  const int32_t nombre = AFormateur->LireInteger();
  // The old list goes only after the count has been read: a failure before this point leaves the
  // previous parameters in place.
  Parametres.clear();
  for (int32_t i = 0; i < nombre; ++i) {
    RefPtr<IInterface> objet = AFormateur->LireObjetInterface(AFormat);
    RefPtr<IParametresASDelegation> parametres = QueryRef<IParametresASDelegation>(objet);
    // The stream may hold an object of some other kind. It is refused here, so the list never
    // receives a nil entry from this loop; the sets read before it stay in the list.
    if (!parametres) throw EIntfCastError(SIntfCastError);
    Parametres.push_back(std::move(parametres));
  }
}
