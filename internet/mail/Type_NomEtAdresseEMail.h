// A mail name with its address, the three kinds of recipients, and their
// display texts ("name" <address>).
//
// A display name never holds a double quote, "<" or ">" (each becomes "_"),
// so that the quoted form stays readable by any mail reader.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct TypeNomEtAdresseEMail {
  NV_FIELDS(TypeNomEtAdresseEMail,
    (Nom, String),
    (Adresse, String))

  // The name made safe; the address as it is.
  static TypeNomEtAdresseEMail Create(StringView ANom, StringView AAdresse);
  TypeNomEtAdresseEMail Dupliquer() const;
  // Every double quote, "<" and ">" becomes "_".
  static String RemplacerCaracteresIndesirables(StringView ATexte);
  // "\"name\" <address>", or the address alone without a name.
  explicit operator String() const { return EnTexte(); }
  String EnTexte() const;

  bool operator==(const TypeNomEtAdresseEMail&) const = default;
};

using TypeNomsEtAdressesEMail = std::vector<TypeNomEtAdresseEMail>;

NV_ENUM(TypeGenreDestinataireEMail, gdeDirect, gdeEnCopie, gdeEnCopieCachee);

// One list per kind, indexed by TypeGenreDestinataireEMail (To, Cc, Bcc).
using TypeDestinatairesEMail = std::array<TypeNomsEtAdressesEMail, 3>;

std::vector<String> NomsEtAdressesEnTextes(const TypeNomsEtAdressesEMail& ANomsEtAdresses);
// The texts of the To, then Cc, then Bcc recipients.
std::vector<String> DestinatairesEnTextes(const TypeDestinatairesEMail& ADestinataires);
TypeDestinatairesEMail DupliquerDestinataires(const TypeDestinatairesEMail& ADestinataires);
