// The table block of a persistent base with transactions (NetBaseTrans.h):
// its journal turns each change of the table into a command ("MA" for a
// creation or a change, "SB" for a deletion of at least one article,
// database/commands/CommandesArticles.h) when the base produces commands; it
// executes the article commands aimed at it, unless a transaction is open,
// when it refuses them ("Tentative de modification de la base pendant une
// transaction.") and flags the outermost transaction, whose end executes
// them; and it tells the base's observers of the table before and after each
// change (operations 1 to 6 of `TypeOperation`).
//
// Also the conversions of references while tables are read and written:
// `IdentVersNumero` and `NumeroVersIdent` give 0, or the default, for what
// cannot be converted, and report it in the result under the conversion's
// title.
#pragma once

#include <cstdint>
#include <span>

#include "database/persistence/NetXi.h"

class TNetBaseTrans;

NV_RESOURCESTRING(STexteArticleInexistantConversion, u"Article inexistant %s");
NV_RESOURCESTRING(STableInexistante, u"Table inexistante");
NV_RESOURCESTRING(SSuffixeIdent, u" - IDENT = %d");
NV_RESOURCESTRING(SSuffixeNumero, u" - Numero = %d");
NV_RESOURCESTRING(SContexteConversionDeserialisation, u"Erreur conversion désérialisation %s");
NV_RESOURCESTRING(SContexteConversionSerialisation, u"Erreur conversion sérialisation %s");
NV_RESOURCESTRING(STableObsoleteSupprimee, u"Table obsolète et supprimée");

class TNetXiTrans : public TNetXi {
  NV_CLASSE(TNetXiTrans, TNetXi);

 public:
  using TNetXi::TNetXi;

  // An article command: refused under a transaction (see the top), else applied.
  RefPtr<IResultat> TraiterCommande(TCommandeModification* ACommande) override;

  // ---- The observers of the table: 1 before adding, 2 after, 3 before
  // modifying, 4 after, 5 before deleting, 6 after.

  void AvantCreation(void* AArticle, uint32_t AIdent) override;
  void ApresCreation(uint32_t ANumero) override;
  void AvantModification(uint32_t ANumero, const void* AArticle) override;
  void ApresModification(uint32_t ANumero) override;
  void AvantSuppression(std::span<const uint32_t> ANumeros) override;
  void ApresSuppression(std::span<const uint32_t> ANumeros) override;

  // ---- The journal

  void JournaliserCreation(uint32_t ANumero) override;
  void JournaliserModification(uint32_t ANumero) override;
  void JournaliserSuppression(std::span<const uint32_t> ANumeros, std::span<const uint32_t> AIdents) override;

  // The base with transactions that owns the block; none for another base.
  TNetBaseTrans* BaseTrans() const;

  // ---- Conversions of references

  // The number of the article of that ident; 0 without message for 0 when not
  // mandatory; otherwise the default (with `AAvecDefaut`) or 0 with an error
  // ("Article inexistant %s - IDENT = %d", "Table inexistante..." without
  // table) under "Erreur conversion désérialisation %s" and the class of the
  // context object, or "Table obsolète et supprimée" without one.
  static uint32_t IdentVersNumero(TXiClientServeur_* ATable, uint32_t AIdent, bool AObligatoire,
                                  TObjetInterfacable* AContexte, RefPtr<IResultat>& AResultat, bool AAvecDefaut,
                                  uint32_t ADefaut);
  // The same the other way ("- Numero = %d", "Erreur conversion sérialisation %s").
  static uint32_t NumeroVersIdent(TXiClientServeur_* ATable, uint32_t ANumero, bool AObligatoire,
                                  TObjetInterfacable* AContexte, RefPtr<IResultat>& AResultat, bool AAvecDefaut,
                                  uint32_t ADefaut);

 private:
  // The base produces commands for the table's changes.
  TNetBaseTrans* BaseJournalisant() const;
  void Notifier(TypeOperation AOperation, std::span<const uint32_t> ANumeros, const void* AContenu);
};
