/*
 * Fills connection descriptions and builds the text of the listening failure, which also names the
 * program holding the port when one is found.
 */
#include "communication/network/Type_CommIp.h"

#include "communication/network/ParametresReseau.h"
#include "platform/core/Format.h"

TypeInfosConnexionTcp TypeInfosConnexionTcp::Create(StringView nom, const sockaddr_in& adresse,
                                                    int32_t tailleReception, int32_t tailleEmission) {
  TypeInfosConnexionTcp infos;
  infos.FNomCanal = String(nom);
  infos.FAdresseIP = adresse;
  infos.FTailleBufferReception = tailleReception;
  infos.FTailleBufferEmission = tailleEmission;
  return infos;
}

TypeInfosConnexionTcp TypeInfosConnexionTcp::CreateReflet(StringView nom, const sockaddr_in& adresse) {
  return Create(nom, adresse, 0, 0);
}

EActivationImpossible::EActivationImpossible(uint16_t port) : EExceptionReseau(String()), FPortNum(port) {
  // Virtual dispatch in a constructor stops at this class, so a derived Texte would not run here.
  // The SansMessage constructor leaves the message empty for a class that sets its own.
  SetMessage(EActivationImpossible::Texte());
}

String EActivationImpossible::Texte() const {
  const String application = NomApplicationUtilisantPort(FPortNum);
  if (!application.empty()) return Format(SActivationImpossiblePortUtilise, u"TCP", FPortNum, application);
  return Format(SActivationImpossiblePort, u"TCP", FPortNum);
}
