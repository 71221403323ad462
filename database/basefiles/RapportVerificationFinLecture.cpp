/*
 * Feeds the end-of-read checks into a result and carries a list of article numbers through a
 * formatter. The key helpers only influence the options of the report. In the list report,
 * Preparer, Serialiser and Deserialiser share Numeros and FTable; the last two must keep the same
 * field order, the inherited part first.
 */
#include "database/basefiles/RapportVerificationFinLecture.h"

#include <algorithm>

#include "database/clientserver/XiClientServeur.h"
#include "database/persistence/ExceptionsBase.h"
#include "database/persistence/NetXi.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "serialisation/formatters/ContexteSerialisation.h"

namespace {
RefPtr<IEtatTouchesModificatrices> EtatTouches() {
  // Looked up again at each call and not cached, so an extension published later is still seen.
  RefPtr<IEtatTouchesModificatrices> etat;
  TSingletonDictionnaireExtensions::TryGet(etat);
  return etat;
}
}  // namespace

bool ToucheControleEnfoncee() {
  RefPtr<IEtatTouchesModificatrices> etat = EtatTouches();
  return etat && etat->ToucheControleEnfoncee();
}

bool ToucheMajusculeEnfoncee() {
  RefPtr<IEtatTouchesModificatrices> etat = EtatTouches();
  return etat && etat->ToucheMajusculeEnfoncee();
}

void ConstruireRapportVerificationFinLecture(IVerificationFinLecture* AVerification, RefPtr<IResultat>& AResultat) {
  if (!AVerification || !AVerification->AvecAnomalies()) return;
  uint8_t options = kOptionsVerificationFinLecture;
  if (ToucheControleEnfoncee()) options |= kOptionVerificationDetaillee;
  RefPtr<IOptionsVerification> verification = CreerOptionsVerification(options);
  AjouterSousResultat(AVerification->Rapport(verification.get()), AResultat, LoadResString(STitreVerificationsFinLecture));
}

void TRapportVerificationListeNumeros::Preparer() {
  std::vector<uint32_t> vivants;
  // Without a table no number can be confirmed, so the list ends up empty.
  if (FTable)
    for (uint32_t n : Numeros)
      if (FTable->Existe(n)) vivants.push_back(n);
  // std::unique drops only adjacent duplicates, so the sort must come first: 7, 3, 7 becomes 3, 7,
  // 7, then 3, 7.
  std::sort(vivants.begin(), vivants.end());
  vivants.erase(std::unique(vivants.begin(), vivants.end()), vivants.end());
  Numeros = std::move(vivants);
}

void TRapportVerificationListeNumeros::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TRapportVerification::Serialiser(AFormateur, AFormat);
  RefPtr<IPersistanceXi> persistance = FTable ? FTable->GetPersistance() : nullptr;
  AFormateur->EcrireString(persistance ? persistance->Nom() : String());
  AFormateur->EcrireInteger(static_cast<int32_t>(Numeros.size()));
  for (uint32_t n : Numeros) {
    // Zero stands for itself and needs no table; the reader gives it the same exemption. The
    // exception comes after the name and count have been written.
    if (n != 0 && !FTable) throw EExceptionArticleInexistant(nullptr, n);
    AFormateur->EcrireCardinal(n == 0 ? 0 : FTable->IdentDeNumeroObligatoire(n));
  }
}

void TRapportVerificationListeNumeros::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TRapportVerification::Deserialiser(AFormateur, AFormat);
  String nom;
  AFormateur->LireString(nom);
  RefPtr<IContexteSerialisation> contexte = AFormateur->GetContexteSerialisation();
  TObjetInterfacable* objet = nullptr;
  // An unknown name and an object that is not a TNetXi both leave a null block, which raises the
  // same exception as a block without a table.
  auto* bloc = contexte && contexte->TryGetObjet(nom, objet) ? dynamic_cast<TNetXi*>(objet) : nullptr;
  if (!bloc || !bloc->Table()) throw EExceptionLectureFichier(ErreurDeMessage(Format(STableRapportInconnue, nom)));
  FTable = bloc->Table();
  const int32_t nombre = AFormateur->LireInteger();
  if (nombre < 0) throw EReadError(SReadError);
  // Grown as the idents arrive: the count comes from outside.
  std::vector<uint32_t> numeros;
  for (int32_t i = 0; i < nombre; ++i) {
    const uint32_t ident = AFormateur->LireCardinal();
    numeros.push_back(ident == 0 ? 0 : FTable->NumeroDIdentObligatoire(ident));
  }
  // Replaced only once the whole list is converted, so an exception midway leaves Numeros as it
  // was.
  Numeros = std::move(numeros);
}
