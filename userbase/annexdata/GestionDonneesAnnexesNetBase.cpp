/*
 * Decides whether an arriving call may run on the base, and wraps it in a transaction if so.
 * LireDonneesAnnexes reads one boolean, resolves the base and the session manager from the
 * context, applies the exclusive-mode and consultation rules, then creates the transaction object.
 * Its Debuter opens a flush and a call transaction, and its Terminer closes them in reverse order.
 * The option bits of the call relax the checks one by one. The last function is separate: it
 * proposes the initial name for browsing to a base file.
 */
#include "userbase/annexdata/GestionDonneesAnnexesNetBase.h"

#include <exception>

#include "database/bases/BaseXi.h"
#include "foundation/system/NVDirectory.h"
#include "foundation/system/NVPath.h"
#include "platform/system/SettingsRoot.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/formatters/Formateur.h"

TTransactionBackendServicesNetBase::TTransactionBackendServicesNetBase(RefPtr<TGestionDonneesAnnexesNetBase> AGestion,
                                                                       RefPtr<ITransactionsAppelsNetBase> ANetBase,
                                                                       bool ASimulation, int32_t AOptions,
                                                                       bool AIndicateurVerification)
    : TAvecInterfaces(true),
      FGestion(std::move(AGestion)),
      FNetBase(std::move(ANetBase)),
      FSimulation(ASimulation),
      FOptions(AOptions),
      FIndicateurVerification(AIndicateurVerification) {}

void TTransactionBackendServicesNetBase::Debuter(IInterface*) {
  // Checked before anything is opened, so a refusal leaves nothing to undo.
  if (FIndicateurVerification && !(FOptions & kOptionAppelSansVerificationConsultation)) FGestion->VerifierConsultation();
  FFlushDebute = FNetBase->DebuterFlush();
  try {
    FTransaction = FNetBase->DemarrerTransactionAppel(FSimulation);
  } catch (...) {
    // The flush is closed here before the error goes on. The flag is cleared first so that a later
    // Terminer does not close it a second time.
    if (FFlushDebute) {
      FFlushDebute = false;
      FNetBase->Flush();
    }
    throw;
  }
}

void TTransactionBackendServicesNetBase::Terminer(bool ASucces) {
  // Both members are emptied at once, which makes a second Terminer do nothing.
  RefPtr<ITransactionAppelNetBase> transaction = std::move(FTransaction);
  bool flush = std::exchange(FFlushDebute, false);
  std::exception_ptr echec;
  try {
    if (transaction) {
      // A simulated call is cancelled even when it succeeds.
      if (ASucces && !FSimulation)
        transaction->Valider();
      else
        transaction->Annuler();
    }
  } catch (...) {
    // The error is held back so that the flush still ends, then raised again below.
    echec = std::current_exception();
  }
  // The flush also rolls back whatever the end of the transaction left open.
  if (flush) FNetBase->Flush();
  if (echec) std::rethrow_exception(echec);
}

// ---------------------------------------------------------------------------

void TGestionDonneesAnnexesNetBase::EcrireDonneesAnnexes(TCustomFormateur* AFormateur, int32_t AOptions) {
  // Must mirror the test in LireDonneesAnnexes: a notification carries no boolean, and reading one
  // would shift the rest of the stream.
  if (AOptions & kOptionAppelNotificationCS) return;
  AFormateur->EcrireBoolean(FConsultation != nullptr);
}

RefPtr<ITransactionBackendServices> TGestionDonneesAnnexesNetBase::LireDonneesAnnexes(TCustomFormateur* AFormateur,
                                                                                    int32_t AOptions) {
  if (AOptions & kOptionAppelNotificationCS) return {};
  FIndicateurLu = AFormateur->LireBoolean();
  // The checks rest on what is found on this side, not on the boolean just read.
  Resoudre(AFormateur->GetContexteSerialisation().get());
  VerifierAppel(AOptions);
  return CreerTransactionBackend(AOptions, false);
}

void TGestionDonneesAnnexesNetBase::Resoudre(IContexteSerialisation* AContexte) {
  // Everything is cleared first, so nothing from a former context survives when the new one lacks
  // a base.
  FBaseXi = nullptr;
  FNetBase = nullptr;
  FConsultation = nullptr;
  FGestionSessions = nullptr;
  if (AContexte) {
    TObjetInterfacable* objet = nullptr;
    if (AContexte->TryGetObjet(u"BaseXi", objet)) FBaseXi = dynamic_cast<TBaseXi*>(objet);
    objet = nullptr;
    if (AContexte->TryGetObjet(u"NetBase", objet) && objet)
      FNetBase = QueryRef<ITransactionsAppelsNetBase>(objet->InterfaceDeBase());
  }
  if (FBaseXi) TryGetConsultationEtatModeExclusif(FBaseXi->Extensions(), FConsultation);
  TryGetGestionSessionsUtilisateurs(FGestionSessions);
}

// Checks apply only when both the exclusive-mode state and a session manager were found; a base
// without them is served unchecked by these rules.
bool TGestionDonneesAnnexesNetBase::IndicateurVerification(int32_t AOptions) const {
  return FConsultation && FGestionSessions && !(AOptions & kOptionAppelNotificationCS) &&
         !(AOptions & kOptionAppelSansVerification);
}

// No manager, or no current session, means no refusal: only a session whose status is
// AutoriseConsult is stopped.
void TGestionDonneesAnnexesNetBase::VerifierConsultation() {
  if (!FGestionSessions) return;
  RefPtr<IGestionSessionCourante> courante = FGestionSessions->GetGestionSessionCourante();
  RefPtr<ISessionUtilisateur> session = courante ? courante->GetSessionCourante() : nullptr;
  if (session && session->GetInfosConnexion().Statut == AutoriseConsult)
    throw Exception(SOperationInterditeModeConsultation);
}

void TGestionDonneesAnnexesNetBase::VerifierAppel(int32_t AOptions) {
  if (!IndicateurVerification(AOptions)) return;
  // When both exclusive modes are on, only the client option lets the call through; the server
  // option alone is refused. When only the server mode is on, the server option is the one
  // required.
  if (FConsultation->GetModeExclusifServeur()) {
    if (FConsultation->GetModeExclusifClient()) {
      if (!(AOptions & kOptionAppelAutoriseModeExclusifClient)) throw Exception(SOperationInterditeModeExclusif);
    } else if (!(AOptions & kOptionAppelAutoriseModeExclusifServeur)) {
      throw Exception(SOperationInterditeServeurModeExclusif);
    }
  }
  if (!(AOptions & kOptionAppelSansVerificationConsultation)) VerifierConsultation();
}

RefPtr<ITransactionBackendServices> TGestionDonneesAnnexesNetBase::CreerTransactionBackend(int32_t AOptions,
                                                                                         bool ASimulation) {
  bool verification = IndicateurVerification(AOptions);
  // Coarser than VerifierAppel, since either option is enough here. It also covers callers that
  // come straight to this method, and it precedes the empty returns, so a callback can be refused
  // too.
  if (verification && FConsultation->GetModeExclusifServeur() &&
      !(AOptions & (kOptionAppelAutoriseModeExclusifServeur | kOptionAppelAutoriseModeExclusifClient)))
    throw Exception(SOperationInterditeServeurModeExclusif);
  // An empty result means the call runs without a transaction of its own.
  if (AOptions & (kOptionAppelNotificationCS | kOptionAppelCallback)) return {};
  if (!FNetBase) return {};
  return New<TTransactionBackendServicesNetBase>(RefPtr<TGestionDonneesAnnexesNetBase>(this), FNetBase, ASimulation,
                                                 AOptions, verification);
}

void TGestionDonneesAnnexesNetBase::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireBoolean(FConsultation != nullptr);
}

// Reads in the order Serialiser writes, base class first, then resolves again since the links
// themselves are not in the stream.
void TGestionDonneesAnnexesNetBase::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  FIndicateurLu = AFormateur->LireBoolean();
  Resoudre(AFormateur->GetContexteSerialisation().get());
}

// ---------------------------------------------------------------------------

namespace {

// The extension of a file name, with its dot; empty when it has none.
String ExtensionDe(StringView ANom) {
  size_t point = ANom.find_last_of(u'.');
  size_t separateur = ANom.find_last_of(u"/\\");
  // A dot before the last separator belongs to a folder: "C:/v1.2/base" has no extension.
  if (point == StringView::npos || (separateur != StringView::npos && point < separateur)) return String();
  return String(ANom.substr(point));
}

}  // namespace

// Returns a file name or a pattern such as "*.abc", and estMotif tracks which. The latest opened
// base is preferred, then the Documents folder.
String NomFichierInitialParcoursBase(StringView AExtension, StringView ASousDossierParDefaut, bool ANomReelSeulement) {
  String motif = String(u"*") + String(AExtension);
  String resultat;
  bool estMotif = false;
  RefPtr<IGestionDernieresBasesOuvertes> dernieres;
  std::vector<String> noms;
  if (TryGetGestionDernieresBasesOuvertes(dernieres) && dernieres) noms = dernieres->GetNomsFichiers();
  if (!noms.empty()) {
    resultat = noms.front();
    // The name is replaced only if its extension differs and the file is missing: for ".abc", a
    // missing "C:/x/old.def" gives "*.abc" in C:/x. A name with the right extension is kept even
    // if the file is gone.
    if (!SameText(ExtensionDe(resultat), AExtension) && !TPath::Exists(resultat)) {
      resultat = AvecSeparateurFinal(ExtraireDossier(resultat)) + motif;
      estMotif = true;
    }
  } else {
    // The subfolder is joined directly to the pattern, so it must bring its own final separator.
    resultat = AvecSeparateurFinal(CheminDepuisNatif(SpecialFolder("Documents").string())) +
               String(ASousDossierParDefaut) + motif;
    estMotif = true;
  }
  String dossier = ExtraireDossier(resultat);
  // A folder that no longer exists leaves the bare pattern, even if a real name had been found.
  if (!dossier.empty() && !TDirectory::Exists(dossier)) {
    resultat = motif;
    estMotif = true;
  }
  // Callers that want only a real name get an empty string in place of a pattern.
  if (ANomReelSeulement && estMotif) return String();
  return resultat;
}
