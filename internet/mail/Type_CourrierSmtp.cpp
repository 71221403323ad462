/*
 * Builds and copies mail records, and derives the envelope recipients from their three lists.
 * Create takes the fields as given, while Dupliquer rebuilds every text in storage of its own.
 */
#include "internet/mail/Type_CourrierSmtp.h"

#include <algorithm>

#include "platform/core/Exception.h"

namespace {
// Built from pointer and length, since a plain String copy may share its storage.
String CopieProfonde(const String& s) { return String(s.data(), s.size()); }
}  // namespace

TypeCourrierSmtp TypeCourrierSmtp::Create(StringView AIdentifiant, const TypeNomEtAdresseEMail& AExpediteur,
                                          const TypeDestinatairesEMail& ADestinataires, StringView AObjet,
                                          bool AAvecAttachement, StringView ADonnees, StringView AComplErreur) {
  TypeCourrierSmtp r;
  r.Identifiant = String(AIdentifiant);
  r.Expediteur = AExpediteur;
  r.Destinataires = ADestinataires;
  r.Objet = String(AObjet);
  r.AvecAttachement = AAvecAttachement;
  r.Donnees = String(ADonnees);
  r.ComplErreur = String(AComplErreur);
  return r;
}

TypeCourrierSmtp TypeCourrierSmtp::Dupliquer() const {
  TypeCourrierSmtp r;
  r.Identifiant = CopieProfonde(Identifiant);
  r.Expediteur = Expediteur.Dupliquer();
  r.Destinataires = DupliquerDestinataires(Destinataires);
  r.Objet = CopieProfonde(Objet);
  r.AvecAttachement = AvecAttachement;
  r.Donnees = CopieProfonde(Donnees);
  r.ComplErreur = CopieProfonde(ComplErreur);
  return r;
}

std::vector<String> TypeCourrierSmtp::AdressesDestinataires() const {
  std::vector<String> adresses;
  for (const auto& genre : Destinataires)
    for (const auto& n : genre) adresses.push_back(n.Adresse);
  // Sorting brings equal addresses together, with empty ones first. As precedente starts empty,
  // those are skipped: "b", "", "a", "b" sorts to "", "a", "b", "b" and gives "a", "b".
  std::sort(adresses.begin(), adresses.end());
  std::vector<String> r;
  String precedente;
  for (auto& a : adresses)
    if (a != precedente) {
      // Copied before the move, which leaves the element without a dependable value.
      precedente = a;
      r.push_back(std::move(a));
    }
  if (r.empty()) throw Exception(SCourrierSansDestinataire);
  return r;
}
