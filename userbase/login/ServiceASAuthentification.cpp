/*
 * Decodes the server's authentication record and registers the exceptions and remote interfaces of
 * the login services. The decoder reports a short record by its result and does not raise, which
 * leaves the choice of error to its caller.
 */
#include "userbase/login/ServiceASAuthentification.h"

#include "serialisation/calls/ConcentrateurDInterface.h"
#include "userbase/login/I_ServiceASAuthentification.h"
#include "userbase/login/I_ServiceASAuthentificationAsync.h"
#include "userbase/login/I_ServiceASGestionUtilisateurs.h"
#include "userbase/login/I_ServiceGestionDoubleAuthentification.h"
#include "userbase/login/I_ServiceLogin.h"
#include "userbase/login/I_ServiceLoginClientsServeursSecondaires.h"
#include "userbase/login/I_ServiceLoginNorvane.h"
#include "userbase/login/I_ServiceParametresSaisieMotsDePasse.h"

// The default text is loaded when the exception is built, so one thrown without an argument
// already carries it.
ESAEchecAuthentification::ESAEchecAuthentification(String AMessage)
    : EExceptionSerialisable(AMessage.empty() ? LoadResString(SIdentifiantOuMotDePasseIncorrect) : std::move(AMessage)) {}

bool DecoderReponseAuthentificationAS(std::span<const uint8_t> AOctets,
                                      TypeReponseAuthentificationASUtilisateur& AReponse) {
  AReponse = TypeReponseAuthentificationASUtilisateur();
  // Four bytes of ident and one flag are required; exactly 5 bytes are accepted and give an empty
  // secret.
  if (AOctets.size() < 5) return false;
  // Bytes 2A 01 00 00 give 0x12A, that is 298. Widening to uint32_t before the shifts keeps a high
  // bit of the fourth byte out of a signed int's sign bit.
  AReponse.IdentUtilisateur = static_cast<uint32_t>(AOctets[0]) | static_cast<uint32_t>(AOctets[1]) << 8 |
                              static_cast<uint32_t>(AOctets[2]) << 16 | static_cast<uint32_t>(AOctets[3]) << 24;
  AReponse.NecessiteCreationSuperAdministrateur = AOctets[4] != 0;
  AReponse.SecretChiffrement.assign(AOctets.begin() + 5, AOctets.end());
  return true;
}

// An exception or remote interface added to these services needs its own line here to be
// registered with the others.
void RecenserServicesAuthentification() {
  EExceptionSerialisable::DeclarerMetaInfoClasse<ESAEchecAuthentification>();
  EExceptionSerialisable::DeclarerMetaInfoClasse<ESANonAutorise>();
  RecenserInterfaceDistante<IServiceASAuthentification>();
  RecenserInterfaceDistante<IServiceASAuthentificationAsync>();
  RecenserInterfaceDistante<IServiceLogin>();
  RecenserInterfaceDistante<IServiceLoginNorvane>();
  RecenserInterfaceDistante<IServiceLoginClientsServeursSecondaires>();
  RecenserInterfaceDistante<IServiceASGestionUtilisateurs>();
  RecenserInterfaceDistante<IServiceGestionDoubleAuthentification>();
  RecenserInterfaceDistante<IServiceParametresSaisieMotsDePasse>();
}
