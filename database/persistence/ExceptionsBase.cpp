/*
 * Builds the texts of the exceptions that stop a reading, carries their fields across
 * serialisation, and gathers or raises results. An abandon exception derives its title and message
 * from its cause, both when it is constructed and again after it is read back, so the text comes
 * from the reader's own resources. Each Serialiser writes the parent's part first and its
 * Deserialiser reads in the same order; the two must change together. Sub-results are collected in
 * a result created at the first error, so a null result means that there was none.
 */
#include "database/persistence/ExceptionsBase.h"

#include "application/settings/OptionsLibrairies.h"
#include "database/persistence/NetDonnee.h"
#include "serialisation/formatters/Formateur.h"

RefPtr<IResultat> ErreurDeMessage(String AMessage) { return TErreur::Creer(std::move(AMessage)); }

// ---------------------------------------------------------------------------
// Abandon of a reading

EExceptionAbandonLecture::EExceptionAbandonLecture(RefPtr<IResultat> AResultat)
    : EExceptionNet(std::move(AResultat)), FCause(ErreurInconnue) {}

EExceptionAbandonLecture::EExceptionAbandonLecture(TypeCauseAbandonLecture ACause, RefPtr<IResultat> AResultat)
    : EExceptionNet(std::move(AResultat)), FCause(ACause) {
  // The non-virtual helper is called because a virtual call in a constructor would not reach a
  // descendant's override.
  DeterminerSelonCause();
}

void EExceptionAbandonLecture::DeterminerMessageEtTitreSelonCause() { DeterminerSelonCause(); }

void EExceptionAbandonLecture::DeterminerSelonCause() {
  // Title and message stay as they are, including the message drawn from the carried result.
  if (FCause == ResterSilencieux) return;
  // A cause announced as already filled in, but with an empty message, falls through to the
  // generic title and text.
  if (FCause == CausePreRenseignee && !Message().empty()) return;
  // The general title, replaced below for the two causes that concern client bases.
  FTitre = LoadResString(STitreLectureBaseImpossible);
  switch (FCause) {
    case BaseClientNonConsultable:
      FTitre = LoadResString(STitreConsultationBaseClientImpossible);
      SetMessage(LoadResString(SCertificatIntervenantManquant));
      break;
    case ServiceWebRGPDInjoignable:
      FTitre = LoadResString(STitreConsultationBaseClientImpossible);
      SetMessage(LoadResString(SServiceWebRGPDInjoignable));
      break;
    // Takes the remaining causes, VersionUlterieure among them; the descendant for later versions
    // then puts its own text over this one.
    default:
      SetMessage(LoadResString(SLectureFichierDonneesImpossible));
      break;
  }
}

void EExceptionAbandonLecture::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  EExceptionNet::Serialiser(formateur, format);
  formateur->GetMethodesParametrees()->Ecrire(FCause);
  formateur->EcrireString(FTitre);
}

void EExceptionAbandonLecture::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  EExceptionNet::Deserialiser(formateur, format);
  // The carried result gave its message on the way: the cause decides it again.
  formateur->GetMethodesParametrees()->Lire(FCause);
  // The title read here lasts only where DeterminerSelonCause returns early, as for
  // ResterSilencieux; otherwise it is set again from the cause.
  formateur->LireString(FTitre);
  // Only for this exact class: a descendant still has fields to read, and builds its text itself
  // once it has them.
  if (typeid(*this) == typeid(EExceptionAbandonLecture)) DeterminerSelonCause();
}

EExceptionAbandonLectureVersionUlterieure::EExceptionAbandonLectureVersionUlterieure(RefPtr<IResultat> AResultat)
    : EExceptionAbandonLecture(std::move(AResultat)) {
  // Sets the cause alone: product, version and site are still empty, so the text waits for
  // Deserialiser or for a call to DeterminerMessageEtTitreSelonCause.
  FCause = VersionUlterieure;
}

EExceptionAbandonLectureVersionUlterieure::EExceptionAbandonLectureVersionUlterieure(
    RefPtr<IResultat> AResultat, String AURLSiteWeb, bool ACommandeMAJ, bool AEnConsult, String ANomProduit,
    String AVersionLue)
    : EExceptionAbandonLecture(VersionUlterieure, std::move(AResultat)),
      FURLSiteWeb(std::move(AURLSiteWeb)),
      FCommandeMAJ(ACommandeMAJ),
      FEnConsult(AEnConsult),
      FNomProduit(std::move(ANomProduit)),
      FVersionLue(std::move(AVersionLue)) {
  // The parent constructor has already set the generic reading title and message; with the fields
  // now initialised, both are replaced.
  DeterminerVersionUlterieure();
}

void EExceptionAbandonLectureVersionUlterieure::DeterminerMessageEtTitreSelonCause() { DeterminerVersionUlterieure(); }

// Needs FEnConsult, FNomProduit, FVersionLue, FCommandeMAJ and FURLSiteWeb to be set beforehand.
// It rewrites title and message completely, so calling it again does not append twice.
void EExceptionAbandonLectureVersionUlterieure::DeterminerVersionUlterieure() {
  FTitre = FEnConsult ? Format(STitreMiseAJourConsultation, FNomProduit) : Format(STitreMiseAJour, FNomProduit);
  String message = LoadResString(SInstallerDerniereVersion) + u" " + FVersionLue;
  // With the command available the message ends in " (Assistance > Mise à jour...)"; otherwise it
  // ends in a link, where %0:s uses the one argument twice, as target and as visible text.
  if (FCommandeMAJ)
    message += Format(u" (%s > %s)", LoadResString(SMenuAssistance), LoadResString(SMenuMiseAJour));
  else
    message += Format(u" (<a href=\"%0:s\">%0:s</a>)", FURLSiteWeb);
  SetMessage(std::move(message));
}

void EExceptionAbandonLectureVersionUlterieure::Serialiser(IFormatter* formateur,
                                                           TypeClasseFormatSerialisation format) {
  EExceptionAbandonLecture::Serialiser(formateur, format);
  formateur->EcrireString(FURLSiteWeb);
  formateur->EcrireBoolean(FCommandeMAJ);
  formateur->EcrireBoolean(FEnConsult);
  formateur->EcrireString(FNomProduit);
  formateur->EcrireString(FVersionLue);
}

void EExceptionAbandonLectureVersionUlterieure::Deserialiser(IFormatter* formateur,
                                                             TypeClasseFormatSerialisation format) {
  // Reads the cause and the general title but builds no text, because the exact type is not the
  // parent's.
  EExceptionAbandonLecture::Deserialiser(formateur, format);
  formateur->LireString(FURLSiteWeb);
  FCommandeMAJ = formateur->LireBoolean();
  FEnConsult = formateur->LireBoolean();
  formateur->LireString(FNomProduit);
  formateur->LireString(FVersionLue);
  // Last, since the text is made from the five fields just read.
  DeterminerVersionUlterieure();
}

void EExceptionAbandonPourRecuperationBackup::Serialiser(IFormatter* formateur,
                                                         TypeClasseFormatSerialisation format) {
  // The parent's part comes first, then the backup name, as Deserialiser expects.
  EExceptionNet::Serialiser(formateur, format);
  formateur->EcrireString(FNomFichierBackup);
}

void EExceptionAbandonPourRecuperationBackup::Deserialiser(IFormatter* formateur,
                                                           TypeClasseFormatSerialisation format) {
  EExceptionNet::Deserialiser(formateur, format);
  formateur->LireString(FNomFichierBackup);
}

// A given result keeps its own message; the standard error is created only for a null one.
EExceptionTraitementCommandeSousTransaction::EExceptionTraitementCommandeSousTransaction(RefPtr<IResultat> AResultat)
    : EExceptionNet(AResultat ? std::move(AResultat) : ErreurDeMessage(LoadResString(SModificationSousTransaction))) {}

// ---------------------------------------------------------------------------
// Results

String TResultatBaseOperationTable::NomTable() const { return FTable ? FTable->NomDonnee() : String(u"???"); }

void TResultatBaseInfosIndex::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TResultatBaseOperationTable::Serialiser(formateur, format);
  // The index description has to travel: creation and modification refusals count as cancellations
  // only when it is not empty. The table pointer is not written, so a reader has no block name
  // from the stream.
  formateur->EcrireString(FInfosIndex);
}

void TResultatBaseInfosIndex::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TResultatBaseOperationTable::Deserialiser(formateur, format);
  formateur->LireString(FInfosIndex);
}

String TResultatBaseInfosIndex::MessageAvecIndex(const ResString& ATexte) const {
  String message = LoadResString(ATexte);
  // For index "Code" of block "Clients", a refused creation reads "Cet article existe déjà: Code
  // (Clients)" in debug; without debug or without a description only the text remains.
  if (!FInfosIndex.empty() && OptionsLibrairies.debug) message += Format(u": %s (%s)", FInfosIndex, NomTable());
  return message;
}

// AResultat must not be null, as it is used at once. The result chooses its own exception class
// through CreerException; when it builds none, a plain EResultat carrying the result is thrown
// instead.
void LeverExceptionResultat(IResultat* AResultat) {
  if (std::unique_ptr<EResultat> e = AResultat->CreerException()) e->Raise();
  throw EResultat(RefPtr<IResultat>(AResultat));
}

// ---------------------------------------------------------------------------

void AjouterSousResultat(const RefPtr<IResultat>& ASousResultat, RefPtr<IResultat>& AResultat, StringView ATitre) {
  // Tested first, so that a success does not create a titled error with nothing under it.
  if (!ASousResultat) return;
  // The title counts only at this first error: later calls with another title add to the existing
  // result and their title is ignored.
  if (!AResultat) AResultat = TErreur::Creer(String(ATitre));
  AResultat->AjouterResultat(ASousResultat.get());
}

void AjouterSousResultatInterface(IInterface* ASousResultat, RefPtr<IResultat>& AResultat, StringView ATitre) {
  // An object that is not a result gives a null reference here, which the call then ignores.
  AjouterSousResultat(QueryRef<IResultat>(ASousResultat), AResultat, ATitre);
}

// Has to run before a reader meets one of these classes in a stream. A new exception or result
// that must be rebuilt with its own class on the other side needs its line here.
void RecenserExceptionsBase() {
  RecenserExceptionsNet();
  EExceptionArretServeurNecessaire::DeclarerMetaInfoClasse<EExceptionArretServeurNecessaire>();
  EExceptionArretClientNecessaire::DeclarerMetaInfoClasse<EExceptionArretClientNecessaire>();
  EExceptionNet::DeclarerMetaInfoClasse<EExceptionNet>();
  EExceptionAbandonUtilisateur::DeclarerMetaInfoClasse<EExceptionAbandonUtilisateur>();
  EExceptionLectureStream::DeclarerMetaInfoClasse<EExceptionLectureStream>();
  EExceptionLectureFichier::DeclarerMetaInfoClasse<EExceptionLectureFichier>();
  EExceptionFormatFichierInconnu::DeclarerMetaInfoClasse<EExceptionFormatFichierInconnu>();
  EExceptionFichierManquant::DeclarerMetaInfoClasse<EExceptionFichierManquant>();
  EExceptionAbandonLecture::DeclarerMetaInfoClasse<EExceptionAbandonLecture>();
  EExceptionAbandonLectureVersionUlterieure::DeclarerMetaInfoClasse<EExceptionAbandonLectureVersionUlterieure>();
  EExceptionAbandonEcriture::DeclarerMetaInfoClasse<EExceptionAbandonEcriture>();
  EExceptionEcritureFichier::DeclarerMetaInfoClasse<EExceptionEcritureFichier>();
  EExceptionEcritureFichierPhysique::DeclarerMetaInfoClasse<EExceptionEcritureFichierPhysique>();
  EExceptionEcritureDisqueNonPret::DeclarerMetaInfoClasse<EExceptionEcritureDisqueNonPret>();
  EExceptionVerrouillageFichier::DeclarerMetaInfoClasse<EExceptionVerrouillageFichier>();
  EExceptionControlePostLecture::DeclarerMetaInfoClasse<EExceptionControlePostLecture>();
  EExceptionControlePreEcriture::DeclarerMetaInfoClasse<EExceptionControlePreEcriture>();
  EExceptionAbandonPourRecuperationBackup::DeclarerMetaInfoClasse<EExceptionAbandonPourRecuperationBackup>();
  DeclarerClasseSerialisable<TResultatBaseArticleInexistant>();
  DeclarerClasseSerialisable<TResultatBaseSuppressionImpossible>();
  DeclarerClasseSerialisable<TResultatBaseCreationImpossible>();
  DeclarerClasseSerialisable<TResultatBaseModificationImpossible>();
  DeclarerClasseSerialisable<TResultatBaseArticleParDefaut>();
}
