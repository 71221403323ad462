// What the console knows of the authentication service of a managed server's
// administration side (declared in I_ServiceASAuthentification.nvidl and
// I_ServiceASAuthentificationAsync.nvidl): the states and modes it answers,
// the records it carries, its two serialisable exceptions and the decoding of
// its authentication answer, which the console reads itself once deciphered.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "communication/security/DescriptionOptionsComparaison.h"
#include "foundation/texts/Chaine.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/objects/ExceptionSerialisable.h"

using TBytes = std::vector<uint8_t>;

NV_RESOURCESTRING(SIdentifiantOuMotDePasseIncorrect, u"Identifiant ou mot de passe incorrect");
NV_RESOURCESTRING(SDroitsInsuffisantsAS, u"Vos droits sont insuffisants.");

NV_ENUM(TypeEtatBaseUtilisateurPrete, EBUP_Prete, EBUP_NonConnecte, EBUP_EnAttente);
NV_ENUM(TypeModeDeverrouillageSpecialHebergement, MDSH_Aucun, MDSH_Norvane, MDSH_Academie);

// How the server compares the login and the password, and the alea of the
// user's password fingerprint.
struct TypeReponseIdentificationUtilisateur {
  NV_FIELDS(TypeReponseIdentificationUtilisateur,
    (ModeComparaisonLogin, TCompareOptions),
    (ModeComparaisonMotDePasse, TCompareOptions),
    (AleaPourEmpreinteMotDePasse, String))
};

struct TypeReponseAuthentificationASUtilisateur {
  NV_FIELDS(TypeReponseAuthentificationASUtilisateur,
    (IdentUtilisateur, uint32_t),
    (NecessiteCreationSuperAdministrateur, bool),
    (SecretChiffrement, TBytes))
};

// The authentication failed; an empty message reads "Identifiant ou mot de
// passe incorrect".
class ESAEchecAuthentification : public EExceptionSerialisable {
  NV_EXCEPTION_SERIALISABLE(ESAEchecAuthentification, EExceptionSerialisable);

 public:
  explicit ESAEchecAuthentification(String AMessage = {});
};

// "Vos droits sont insuffisants."
class ESANonAutorise : public EExceptionSerialisable {
  NV_EXCEPTION_SERIALISABLE(ESANonAutorise, EExceptionSerialisable);

 public:
  ESANonAutorise() : EExceptionSerialisable(SDroitsInsuffisantsAS) {}
  // What readers create; the message read replaces it.
  explicit ESANonAutorise(String AMessage) : EExceptionSerialisable(std::move(AMessage)) {}
};

// The deciphered answer: bytes 0-3 the user's ident (little-endian), byte 4
// whether a super administrator must be created (0 or 1), the rest the
// cipher secret. False, with the record cleared, below 5 bytes.
bool DecoderReponseAuthentificationAS(std::span<const uint8_t> AOctets,
                                      TypeReponseAuthentificationASUtilisateur& AReponse);

// The exceptions and the remote interfaces of the authentication services
// (part of the library's start-up registration).
void RecenserServicesAuthentification();
