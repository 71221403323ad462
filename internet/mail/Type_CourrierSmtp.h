// One ready-to-send mail: the envelope (sender, recipients by kind) and the
// complete message text, headers and body, with CR LF line ends.
//
// A record is a value; before it crosses threads it is deep-copied with
// `Dupliquer`, so that no string storage is shared.
#pragma once

#include <vector>

#include "internet/mail/Type_NomEtAdresseEMail.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SCourrierSansDestinataire, u"Impossible d'envoyer un courrier électronique sans destinataire.");

struct TypeCourrierSmtp {
  NV_FIELDS(TypeCourrierSmtp,
    (Identifiant, String),
    (Expediteur, TypeNomEtAdresseEMail),
    (Destinataires, TypeDestinatairesEMail),
    (Objet, String),
    (AvecAttachement, bool),
    (Donnees, String),
    (ComplErreur, String))

  static TypeCourrierSmtp Create(StringView AIdentifiant, const TypeNomEtAdresseEMail& AExpediteur,
                                 const TypeDestinatairesEMail& ADestinataires, StringView AObjet,
                                 bool AAvecAttachement, StringView ADonnees, StringView AComplErreur);
  TypeCourrierSmtp Dupliquer() const;
  // The envelope recipients: every address of the three kinds, sorted in
  // ordinal order, without duplicates and without empty addresses. Raises
  // "Impossible d'envoyer un courrier électronique sans destinataire." when
  // no address is left, so that a recipient without an address cannot make a
  // mail look addressed.
  std::vector<String> AdressesDestinataires() const;
};

using TypeCourriersSmtp = std::vector<TypeCourrierSmtp>;
