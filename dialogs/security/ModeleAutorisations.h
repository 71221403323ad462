// What the permissions window edits: the access entries of a descriptor's
// DACL, seen as the accounts they name and, for each account and each right
// offered, whether it is allowed and whether it is denied.
//
// The entries are read from the binary DACL the editor gives (checked: an
// entry that runs past its list ends the reading with an error). Editing
// touches only the bits of the offered rights: other bits, flags and
// inherited entries stay as they were. A new account gets its entries with
// no flags; its deny entry goes before the allow entries, as Windows orders
// them. The text written back is the DACL's SDDL ("D:" with the list's flags).
#pragma once

#include <cstdint>
#include <vector>

#include "communication/security/NVAclUI.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SAutorisationsTitre, u"Autorisations pour %s");
NV_RESOURCESTRING(SAutorisationsComptes, u"Noms de groupes ou d'utilisateurs :");
NV_RESOURCESTRING(SAutorisationsPour, u"Autorisations pour %s");
NV_RESOURCESTRING(SAutorisationsAutoriser, u"Autoriser");
NV_RESOURCESTRING(SAutorisationsRefuser, u"Refuser");
NV_RESOURCESTRING(SAutorisationsAjouter, u"Ajouter...");
NV_RESOURCESTRING(SAutorisationsSupprimer, u"Supprimer");
NV_RESOURCESTRING(SAutorisationsOk, u"OK");
NV_RESOURCESTRING(SAutorisationsAnnuler, u"Annuler");
NV_RESOURCESTRING(SAutorisationsNomCompte, u"Nom du groupe ou de l'utilisateur :");
NV_RESOURCESTRING(SAutorisationsAjouterTitre, u"Ajouter un groupe ou un utilisateur");
NV_RESOURCESTRING(SAutorisationsCompteInconnu, u"Le nom \"%s\" ne désigne aucun groupe ni utilisateur connu.");
NV_RESOURCESTRING(SAutorisationsSansListe,
                  u"Aucune liste d'accès n'est définie : tout le monde a un accès complet.");
NV_RESOURCESTRING(SAutorisationsErreurLecture, u"Impossible de lire les autorisations [0x%0:.8x] : %1:s");
NV_RESOURCESTRING(SAutorisationsHerite, u"Certaines autorisations sont héritées et ne peuvent pas être modifiées ici.");

struct TypeEntreeAcces {
  uint8_t Type = 0;       // ACCESS_ALLOWED_ACE_TYPE or ACCESS_DENIED_ACE_TYPE (others kept as read)
  uint8_t Drapeaux = 0;   // inheritance flags
  uint32_t Masque = 0;
  String Sid;             // "S-1-..."
  bool operator==(const TypeEntreeAcces&) const = default;
};

// The SID text of the binary SID at `sid` of at most `taille` bytes; empty when malformed.
String TexteSidBinaire(const uint8_t* sid, size_t taille);
// The account's name for a SID: the well-known groups of the machine by their
// French names, POSIX users and groups (S-1-22-1-uid, S-1-22-2-gid) by their
// names when they exist, the SID text otherwise.
String NomCompte(StringView sid);
// The SID of a typed account: a SID text, an SDDL alias ("BU"), a well-known
// group's name (case ignored) or a local user or group name; empty when unknown.
String SidDeNomCompte(StringView nom);

class TModeleAutorisations {
 public:
  // The DACL of `descripteur`; false (with the Windows error) when it cannot be read.
  bool Lire(PSECURITY_DESCRIPTOR descripteur, DWORD& erreur);
  void DefinirDroits(std::vector<SI_ACCESS> droits) { FDroits = std::move(droits); }

  const std::vector<SI_ACCESS>& Droits() const { return FDroits; }
  const std::vector<TypeEntreeAcces>& Entrees() const { return FEntrees; }
  // The accounts, in the order of their first entry.
  const std::vector<String>& Comptes() const { return FComptes; }
  // No DACL, or a null one: nothing is checked.
  bool SansListe() const { return !FPresente || FNulle; }
  bool AEntreesHeritees() const;

  bool Autorise(size_t compte, size_t droit) const { return Coche(compte, droit, ACCESS_ALLOWED_ACE_TYPE); }
  bool Refuse(size_t compte, size_t droit) const { return Coche(compte, droit, ACCESS_DENIED_ACE_TYPE); }
  // Checking one box unchecks its opposite, as the system's dialog does.
  void DefinirAutorise(size_t compte, size_t droit, bool valeur);
  void DefinirRefuse(size_t compte, size_t droit, bool valeur);
  // The index of the account (added without entries when new).
  size_t AjouterCompte(StringView sid);
  // Removes the account's entries that are not inherited.
  void SupprimerCompte(size_t compte);

  bool Modifie() const { return FModifie; }
  // "D:" with the list's flags and its entries (empty entries dropped).
  String SddlDacl() const;

 private:
  bool Coche(size_t compte, size_t droit, uint8_t type) const;
  void Definir(size_t compte, size_t droit, uint8_t type, bool valeur);

  std::vector<SI_ACCESS> FDroits;
  std::vector<TypeEntreeAcces> FEntrees;
  std::vector<String> FComptes;
  uint16_t FControle = 0;
  bool FPresente = false;
  bool FNulle = false;
  bool FModifie = false;
};
