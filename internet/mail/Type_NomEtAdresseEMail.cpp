/*
 * Builds, copies and formats mail names with their addresses. Create cleans the name, and EnTexte
 * relies on that when it puts the name between quotes without escaping; the list functions apply
 * EnTexte and Dupliquer to whole lists, in order.
 */
#include "internet/mail/Type_NomEtAdresseEMail.h"

TypeNomEtAdresseEMail TypeNomEtAdresseEMail::Create(StringView ANom, StringView AAdresse) {
  TypeNomEtAdresseEMail r;
  r.Nom = RemplacerCaracteresIndesirables(ANom);
  r.Adresse = String(AAdresse);
  return r;
}

TypeNomEtAdresseEMail TypeNomEtAdresseEMail::Dupliquer() const {
  TypeNomEtAdresseEMail r;
  r.Nom = String(Nom.data(), Nom.size());
  r.Adresse = String(Adresse.data(), Adresse.size());
  return r;
}

String TypeNomEtAdresseEMail::RemplacerCaracteresIndesirables(StringView ATexte) {
  String r(ATexte);
  // One character replaces one, so the length stays the same: A "B" <C> becomes A _B_ _C_.
  for (char16_t& c : r)
    if (c == u'"' || c == u'<' || c == u'>') c = u'_';
  return r;
}

String TypeNomEtAdresseEMail::EnTexte() const {
  if (Nom.empty()) return Adresse;
  return u"\"" + Nom + u"\" <" + Adresse + u">";
}

std::vector<String> NomsEtAdressesEnTextes(const TypeNomsEtAdressesEMail& ANomsEtAdresses) {
  std::vector<String> r;
  r.reserve(ANomsEtAdresses.size());
  for (const auto& n : ANomsEtAdresses) r.push_back(n.EnTexte());
  return r;
}

std::vector<String> DestinatairesEnTextes(const TypeDestinatairesEMail& ADestinataires) {
  std::vector<String> r;
  for (const auto& genre : ADestinataires)
    for (const auto& n : genre) r.push_back(n.EnTexte());
  return r;
}

TypeDestinatairesEMail DupliquerDestinataires(const TypeDestinatairesEMail& ADestinataires) {
  TypeDestinatairesEMail r;
  // The array has a fixed size, so index i keeps the kind of recipient, and an empty list stays
  // empty in its place.
  for (size_t i = 0; i < r.size(); ++i)
    for (const auto& n : ADestinataires[i]) r[i].push_back(n.Dupliquer());
  return r;
}
