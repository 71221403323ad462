/*
 * Connects one table to the commands and observers of its base. Local changes leave through the
 * journal methods, which build a command only when the base is in a state to produce and diffuse
 * it; incoming article commands are applied to the table unless a transaction is open. The
 * notification methods all funnel into one call on the base's publisher, and the two reference
 * conversions share one routine that differs only by direction.
 */
#include "database/journalling/NetXiTrans.h"

#include "database/commands/CommandesArticles.h"
#include "database/journalling/NetBaseTrans.h"

TNetBaseTrans* TNetXiTrans::BaseTrans() const { return dynamic_cast<TNetBaseTrans*>(NetBase()); }

TNetBaseTrans* TNetXiTrans::BaseJournalisant() const {
  TNetBaseTrans* base = BaseTrans();
  // All the conditions must hold: a base with transactions, a direct writer, commands to be
  // produced and commands diffused. If one fails, the journal methods return without building
  // anything.
  if (!base || !base->GetAvecEcrivainDirect() || !base->DoitProduireCommandes() || !base->GetDiffusionCommandes())
    return nullptr;
  return base;
}

RefPtr<IResultat> TNetXiTrans::TraiterCommande(TCommandeModification* ACommande) {
  auto* commande = dynamic_cast<TCommandeModificationArticle*>(ACommande);
  if (!commande) return nullptr;
  if (TNetBaseTrans* base = BaseTrans()) {
    if (RefPtr<ITransactionBase> courante = base->GetTransactionCourante()) {
      // The outermost transaction executes what was kept when it ends.
      RefPtr<ITransactionBase> externe = courante;
      while (RefPtr<ITransactionBase> parente = externe->GetTransactionParente()) externe = parente;
      // With C nested in B and B in A, the loop climbs from C to A and flags A alone. The
      // exception below is thrown even when A does not offer this interface, so the command is
      // never applied under a transaction.
      if (RefPtr<ITransactionNetBase> net = QueryRef<ITransactionNetBase>(externe)) net->SignalerMAJVerrouillee();
      throw EExceptionTraitementCommandeSousTransaction();
    }
  }
  return commande->Appliquer(this);
}

void TNetXiTrans::Notifier(TypeOperation AOperation, std::span<const uint32_t> ANumeros, const void* AContenu) {
  TBaseXi* base = BaseXi();
  if (!base || !Table()) return;
  // This one-element array lives on the stack, so the span given to the publisher is valid only
  // during the call. A null content gives an empty span rather than a span holding a null pointer.
  const void* contenus[1] = {AContenu};
  base->Publisher()->NotifierOperation(Table(), AOperation, ANumeros, {},
                                       AContenu ? std::span<const void* const>(contenus, 1)
                                                : std::span<const void* const>());
}

// The article has no number yet, so the list of numbers is empty and the observers get the content
// instead.
void TNetXiTrans::AvantCreation(void* AArticle, uint32_t) { Notifier(cNotifAvantCreation, {}, AArticle); }

void TNetXiTrans::ApresCreation(uint32_t ANumero) { Notifier(cNotifApresCreation, {&ANumero, 1}, nullptr); }

void TNetXiTrans::AvantModification(uint32_t ANumero, const void* AArticle) {
  Notifier(cNotifAvantModification, {&ANumero, 1}, AArticle);
}

void TNetXiTrans::ApresModification(uint32_t ANumero) { Notifier(cNotifApresModification, {&ANumero, 1}, nullptr); }

void TNetXiTrans::AvantSuppression(std::span<const uint32_t> ANumeros) {
  Notifier(cNotifAvantSuppression, ANumeros, nullptr);
}

void TNetXiTrans::ApresSuppression(std::span<const uint32_t> ANumeros) {
  Notifier(cNotifApresSuppression, ANumeros, nullptr);
}

void TNetXiTrans::JournaliserCreation(uint32_t ANumero) {
  TNetBaseTrans* base = BaseJournalisant();
  if (!base) return;
  // The second argument tells the two elementary commands apart: 0 for a creation, 1 for a
  // modification.
  RefPtr<TCommandeModificationArticleElementaire> commande = New<TCommandeModificationArticleElementaire>(this, 0, ANumero);
  base->ProduireCommande(commande.get(), false);
}

void TNetXiTrans::JournaliserModification(uint32_t ANumero) {
  TNetBaseTrans* base = BaseJournalisant();
  if (!base) return;
  RefPtr<TCommandeModificationArticleElementaire> commande = New<TCommandeModificationArticleElementaire>(this, 1, ANumero);
  base->ProduireCommande(commande.get(), false);
}

void TNetXiTrans::JournaliserSuppression(std::span<const uint32_t> ANumeros, std::span<const uint32_t> AIdents) {
  // An empty deletion leaves no command behind, whatever the state of the base.
  if (ANumeros.empty()) return;
  TNetBaseTrans* base = BaseJournalisant();
  if (!base) return;
  RefPtr<TCommandeSuppressionArticles> commande = New<TCommandeSuppressionArticles>(this, ANumeros, AIdents);
  base->ProduireCommande(commande.get(), false);
}

namespace {

uint32_t Convertir(TXiClientServeur_* ATable, uint32_t AValeur, bool AVersNumero, bool AObligatoire,
                   TObjetInterfacable* AContexte, RefPtr<IResultat>& AResultat, bool AAvecDefaut, uint32_t ADefaut) {
  // Zero means no reference, so it is never looked up; a lookup that returns 0 counts as not found
  // and falls through to the default or the error.
  if (AValeur != 0 && ATable) {
    const uint32_t converti = AVersNumero ? ATable->NumeroDIdent(AValeur) : ATable->IdentDeNumero(AValeur);
    if (converti != 0) return converti;
  }
  // This test comes before the default: an optional 0 with default 7 gives 0, while a mandatory 0
  // gives 7. An unknown ident 12 also gives 7 without a message; with no default it is reported as
  // "IDENT = 12" and gives 0.
  if (AValeur == 0 && !AObligatoire) return 0;
  if (AAvecDefaut) return ADefaut;
  String texte = ATable ? Format(STexteArticleInexistantConversion, ATable->NomClasse()) : LoadResString(STableInexistante);
  texte += Format(AVersNumero ? SSuffixeIdent : SSuffixeNumero, static_cast<int64_t>(AValeur));
  String titre;
  if (AContexte)
    titre = Format(AVersNumero ? SContexteConversionDeserialisation : SContexteConversionSerialisation,
                   ClassNameOf(typeid(*AContexte)));
  else
    titre = LoadResString(STableObsoleteSupprimee);
  // The error is added to the caller's result rather than thrown, so the caller can go on with 0
  // and gather further errors.
  AjouterSousResultat(ErreurDeMessage(texte), AResultat, titre);
  return 0;
}

}  // namespace

uint32_t TNetXiTrans::IdentVersNumero(TXiClientServeur_* ATable, uint32_t AIdent, bool AObligatoire,
                                      TObjetInterfacable* AContexte, RefPtr<IResultat>& AResultat, bool AAvecDefaut,
                                      uint32_t ADefaut) {
  return Convertir(ATable, AIdent, true, AObligatoire, AContexte, AResultat, AAvecDefaut, ADefaut);
}

uint32_t TNetXiTrans::NumeroVersIdent(TXiClientServeur_* ATable, uint32_t ANumero, bool AObligatoire,
                                      TObjetInterfacable* AContexte, RefPtr<IResultat>& AResultat, bool AAvecDefaut,
                                      uint32_t ADefaut) {
  return Convertir(ATable, ANumero, false, AObligatoire, AContexte, AResultat, AAvecDefaut, ADefaut);
}
