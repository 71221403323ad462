// The records of the controller's login service (I_ServiceLoginNorvane.nvidl)
// and the decoding of its authentication answer, which the console reads
// itself once deciphered.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Strings.h"
#include "communication/security/DescriptionOptionsComparaison.h"
#include "foundation/texts/Chaine.h"
#include "platform/core/TypeInfo.h"

using TBytes = std::vector<uint8_t>;

struct TypeReponseIdentificationUtilisateurLoginNorvane {
  NV_FIELDS(TypeReponseIdentificationUtilisateurLoginNorvane,
    (ModeComparaisonLogin, TCompareOptions),
    (ModeComparaisonMotDePasse, TCompareOptions),
    (AleaPourEmpreinteMotDePasse, String))
};

struct TypeReponseAuthentificationUtilisateur {
  NV_FIELDS(TypeReponseAuthentificationUtilisateur,
    (SecretChiffrement, TBytes),
    (GenreUtilisateur, uint8_t),
    (IdentUtilisateur, uint32_t))
};

// The deciphered answer: byte 0 the user's kind, bytes 1-4 the user's ident
// (little-endian), the rest the cipher secret. False, with the record
// cleared, below 5 bytes.
bool DecoderReponseAuthentificationUtilisateur(std::span<const uint8_t> AOctets,
                                               TypeReponseAuthentificationUtilisateur& AReponse);

// The answer's cipher has no integrity check: random bytes decipher now and
// then (a valid padding by chance). Before its secret keys the channel, a
// decoded answer must name a known kind of user and carry a secret at least
// as long as a channel key; an empty secret would leave the channel clear.
constexpr size_t kTailleMinimaleSecretCanal = 16;
bool ReponseAuthentificationUtilisateurValide(const TypeReponseAuthentificationUtilisateur& AReponse);
