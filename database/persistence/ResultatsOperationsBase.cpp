/*
 * Gathers the outcome of an operation article by article, then carries it between processes.
 * Exceptions are first turned into results, and those pass through the three-argument
 * `AjouterResultat`, which sorts the article into successes, errors or cancellations. Local
 * article numbers are translated to idents on writing and back on reading, both through `FTable`,
 * so the table has to be known before either list is handled.
 */
#include "database/persistence/ResultatsOperationsBase.h"

#include "database/clientserver/XiClientServeur.h"
#include "database/persistence/NetXi.h"
#include "platform/core/Format.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/formatters/Formateur.h"

namespace {

// The result an exception carries, none otherwise.
RefPtr<IResultat> ResultatPorte(const std::exception& AException) {
  if (const auto* avecResultat = dynamic_cast<const EResultat*>(&AException)) return avecResultat->Resultat();
  return nullptr;
}

}  // namespace

// With no success, errors {4} and cancellations {4, 7} give true; errors {4, 9} give false, since
// 9 failed without being cancelled. No error at all with one cancellation also gives true.
bool TResultatOperationTableau::EstAnnulation() {
  if (FSucces != 0 || FAnnulations.IsEmpty()) return false;
  for (int32_t i = 0; i < FErreurs.Count(); ++i)
    if (!FAnnulations.Contains(FErreurs[i])) return false;
  return true;
}

bool TResultatOperationTableau::AjouterException(const std::exception& AException, uint32_t ANumero,
                                                 TypeOptionOperationTableau AOption) {
  RefPtr<IResultat> resultat = ResultatPorte(AException);
  // An exception without a result still leaves a trace: its text, read as UTF-8, becomes an error
  // result.
  if (!resultat) resultat = ErreurDeMessage(FromUtf8(AException.what()));
  AjouterResultat(resultat.get(), ANumero, AOption);
  return true;
}

bool TResultatOperationTableau::AjouterExceptionAvecResultat(const std::exception& AException, uint32_t ANumero,
                                                             TypeOptionOperationTableau AOption) {
  RefPtr<IResultat> resultat = ResultatPorte(AException);
  // Nothing has been recorded at this point, so the caller can still treat the exception in its
  // own way.
  if (!resultat) return false;
  AjouterResultat(resultat.get(), ANumero, AOption);
  return true;
}

bool TResultatOperationTableau::AjouterResultat(IResultat* AResultat, uint32_t ANumero,
                                                TypeOptionOperationTableau AOption) {
  if (!AResultat) {
    ++FSucces;
    return true;
  }
  // The object has two `IResultat` faces, one through each base, with different addresses, so both
  // are compared. Without this test it would be added as a sub-result of itself.
  if (AResultat != static_cast<IResultatOperationTableau*>(this) && AResultat != static_cast<IResultat*>(
                                                                                    static_cast<TResultat*>(this)))
    TResultat::AjouterResultat(AResultat);
  const bool erreur = AResultat->EstErreur();
  const bool annulation = AResultat->EstAnnulation();
  // `TResultatErreurFichierPhoto`, for example, is neither: the article counts as a success, yet
  // its message stays among the sub-results and makes `ResultatFinal` return this object.
  if (!erreur && !annulation) {
    ++FSucces;
    return true;
  }
  // The two tests are independent: a result that is both, such as
  // `TResultatBaseAnnulationTraitementAvecErreur`, puts the number in both lists, which
  // `EstAnnulation` relies on.
  if (annulation) FAnnulations.Append(ANumero);
  if (erreur) {
    FErreurs.Append(ANumero);
    // Raised last, so the sub-result and the number are already recorded when the exception
    // leaves.
    if (AOption == OOT_AnnulerSiErreur) AResultat->CreerException()->Raise();
  }
  return false;
}

RefPtr<IResultat> TResultatOperationTableau::ResultatFinal(TypeOptionOperationTableau AOption) {
  // After three plain successes and no sub-result, OOT_ContinuerSiErreur yields none, while
  // OOT_ContinuerSiErreurRetourSucces yields this object with its count of 3.
  if (AOption == OOT_ContinuerSiErreurRetourSucces || TResultat::NombreResultats() > 0)
    return RefPtr<IResultat>(static_cast<IResultatOperationTableau*>(this));
  return nullptr;
}

void TResultatOperationTableau::EcrireNumeros(IFormatter* AFormateur, const TypeListe<uint32_t>& ANumeros) {
  AFormateur->EcrireInteger(ANumeros.Count());
  for (int32_t i = 0; i < ANumeros.Count(); ++i) {
    const uint32_t numero = ANumeros[i];
    uint32_t ident = 0;
    if (numero != 0) {
      // Without a table no number can be translated, so a nonzero one is handled like a missing
      // article: ident 0 if tolerated, otherwise an exception, with the count and earlier idents
      // already written.
      ident = FTable ? FTable->IdentDeNumero(numero) : 0;
      if (ident == 0 && !FToleranceArticlesInexistants) throw EExceptionArticleInexistant(FTable, numero);
    }
    AFormateur->EcrireCardinal(ident);
  }
}

TypeListe<uint32_t> TResultatOperationTableau::LireNumeros(IFormatter* AFormateur) {
  const int32_t nombre = AFormateur->LireInteger();
  if (nombre < 0) throw EReadError(SReadError);
  // Grown as the idents arrive: the count comes from outside.
  TypeListe<uint32_t> numeros;
  for (int32_t i = 0; i < nombre; ++i) {
    const uint32_t ident = AFormateur->LireCardinal();
    // Ident 0 needs no table and stays 0; any other can't be resolved without one.
    if (ident != 0 && !FTable) throw EExceptionArticleInexistant(nullptr, ident);
    numeros.Append(ident == 0 ? 0 : FTable->NumeroDIdentObligatoire(ident));
  }
  return numeros;
}

void TResultatOperationTableau::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultat::Serialiser(AFormateur, AFormat);
  RefPtr<IPersistanceXi> persistance = FTable ? FTable->GetPersistance() : nullptr;
  // An empty name stands for no table or a table without persistent block. The reader then has no
  // table either and accepts only zero idents.
  AFormateur->EcrireString(persistance ? persistance->Nom() : String());
  AFormateur->EcrireInteger(FSucces);
  EcrireNumeros(AFormateur, FErreurs);
  EcrireNumeros(AFormateur, FAnnulations);
}

void TResultatOperationTableau::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultat::Deserialiser(AFormateur, AFormat);
  String nom;
  AFormateur->LireString(nom);
  // Cleared first, so that an empty name doesn't leave the table of an earlier use in place.
  FTable = nullptr;
  if (!nom.empty()) {
    RefPtr<IContexteSerialisation> contexte = AFormateur->GetContexteSerialisation();
    TObjetInterfacable* objet = nullptr;
    // The name must be known to the context and designate a `TNetXi`; a missing context, an
    // unknown name or an object of another class all end in the same exception.
    auto* bloc = contexte && contexte->TryGetObjet(nom, objet) ? dynamic_cast<TNetXi*>(objet) : nullptr;
    if (!bloc || !bloc->Table())
      throw EExceptionLectureFichier(ErreurDeMessage(Format(STableResultatInconnue, nom)));
    FTable = bloc->Table();
  }
  FSucces = AFormateur->LireInteger();
  // Read in the order written, and only once `FTable` is set, because `LireNumeros` resolves
  // idents through it. A failure here leaves the table and successes already replaced.
  FErreurs = LireNumeros(AFormateur);
  FAnnulations = LireNumeros(AFormateur);
}

// Has to run before such results are read. A class added to the header needs its own line here to
// be rebuilt as itself.
void RecenserResultatsOperationsBase() {
  DeclarerClasseSerialisable<TResultatOperationTableau>();
  DeclarerClasseSerialisable<TResultatBaseAnnulationTraitementAvecErreur>();
  DeclarerClasseSerialisable<TResultatBaseAnnulationTraitementSansErreur>();
  DeclarerClasseSerialisable<TResultatBaseDroitsInsuffisants>();
  DeclarerClasseSerialisable<TResultatBaseSuppressionElementImpossible>();
  DeclarerClasseSerialisable<TResultatBaseModificationElementImpossible>();
  DeclarerClasseSerialisable<TResultatBaseModificationElementParDefautImpossible>();
  DeclarerClasseSerialisable<TResultatModeleDocumentOriginalInexistant>();
  DeclarerClasseSerialisable<TResultatBaseLoginDejaUtilise>();
  DeclarerClasseSerialisable<TResultatErreurFichierPhoto>();
  DeclarerClasseSerialisable<TResultatBaseClassePrevNonConcerne1ereChaire>();
  DeclarerClasseSerialisable<TResultatBaseMefNonConcerne1ereChaire>();
  DeclarerClasseSerialisable<TResultatErreurModeleDocument>();
  DeclarerClasseSerialisable<TResultatBaseSuppressionTableauPartielle>();
  DeclarerClasseSerialisable<TResultatBaseModificationTableauPartielle>();
  DeclarerClasseSerialisable<TResultatBaseCreationTableauPartielle>();
  DeclarerClasseSerialisable<TResultatBaseAJoutModifIndispoRencontreTableauPartielle>();
  DeclarerClasseSerialisable<TResultatBaseCreationConseilsTableauPartielle>();
  DeclarerClasseSerialisable<TResultatBaseCreationTableauPartielleAPartirEleve>();
  DeclarerClasseSerialisable<TResultatBaseAjouterAuParticipantConseilTableauPartielle>();
  DeclarerClasseSerialisable<TResultatBaseEnleverAuParticipantConseilTableauPartielle>();
  // The exceptions declare themselves through their own static method, unlike the results above.
  EExceptionValeurObligatoire::DeclarerMetaInfoClasse<EExceptionValeurObligatoire>();
  EExceptionDoublon::DeclarerMetaInfoClasse<EExceptionDoublon>();
  EErreurModificationImpossible::DeclarerMetaInfoClasse<EErreurModificationImpossible>();
  EErreurCreationImpossible::DeclarerMetaInfoClasse<EErreurCreationImpossible>();
  EErreurSuppressionImpossible::DeclarerMetaInfoClasse<EErreurSuppressionImpossible>();
}
