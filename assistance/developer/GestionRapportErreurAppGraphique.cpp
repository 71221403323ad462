/*
 * Shows unhandled exceptions in a box with a report button and sends the reports by HTTP. The
 * constructor registers an HTTP sender in place of the current one, and the destructor takes it
 * out again. An exception is first classified: it is dropped, shown as a plain message, or kept
 * with its time while a modal box is up. A click in that box reads the kept copy, asks for a
 * comment and hands everything on for reporting. The send itself runs on a secondary thread, so
 * the interface does not wait for the server.
 */
#include "assistance/developer/GestionRapportErreurAppGraphique.h"

#include "application/objects/MessageSimple.h"
#include "controls/dialogs/NVMessagesNCheckBox.h"
#include "controls/input/SaisirMemo.h"
#include "foundation/texts/Horloges.h"
#include "internet/sessions/ServiceNorvaneRequeteHttpThreadSecondaire.h"
#include "platform/forms/Forms.h"

namespace {

// One report on its way: the request's thread, collected in the main loop;
// whatever comes back is dropped.
class TServiceRapportErreur : public TServiceRequeteHttpThreadSecondaire {
  NV_CLASSE(TServiceRapportErreur, TServiceRequeteHttpThreadSecondaire);

 public:
  TServiceRapportErreur() : TServiceRequeteHttpThreadSecondaire(true) {}

 protected:
  void SurResultatRequete(const TBytes&, const String&, std::unique_ptr<Exception>) override {}
};

}  // namespace

// Without HTTP sessions the request is dropped silently. The caller learns nothing about the
// outcome, since the call returns once the thread is launched and the service is registered for
// idle processing.
void TEnvoiRapportErreurHttp::Envoyer(const TypeRequeteRapportErreur& ARequete) {
  if (!FSessionsHttp) return;
  // The body goes over element by element, with no change of encoding at this point.
  const TBytes corps(ARequete.Corps.begin(), ARequete.Corps.end());
  RefPtr<TServiceRapportErreur> service = New<TServiceRapportErreur>();
  service->LancerThread(std::make_unique<TThreadRequeteHttp>(
      FSessionsHttp.get(), ARequete.Adresse, ARequete.Methode, ARequete.Entete, corps,
      static_cast<int>(ARequete.DelaiResolution), static_cast<int>(ARequete.DelaiConnexion),
      static_cast<int>(ARequete.DelaiEnvoi), static_cast<int>(ARequete.DelaiReception)));
  service->InscrireServiceIdle();
}

TGestionRapportErreurAppGraphique::TGestionRapportErreurAppGraphique(
    RefPtr<IInformationApplication> AInformationApplication, RefPtr<ISessionsClientsHttp> ASessionsHttp,
    TClassesExceptions AClassesIgnorees, TClassesExceptions AClassesMessageSimple)
    : TGestionRapportErreur(std::move(AInformationApplication), std::move(AClassesIgnorees),
                            std::move(AClassesMessageSimple)) {
  // Without sessions nothing is registered: the sender already in place stays, and the null FEnvoi
  // tells the destructor to leave it alone.
  if (ASessionsHttp) {
    FEnvoi = std::make_unique<TEnvoiRapportErreurHttp>(std::move(ASessionsHttp));
    FEnvoiPrecedent = DefinirEnvoiRapportErreur(FEnvoi.get());
  }
}

TGestionRapportErreurAppGraphique::~TGestionRapportErreurAppGraphique() {
  // Deregistration has to happen in this body, because FEnvoi is destroyed just after it and the
  // registry holds only a plain pointer.
  if (!FEnvoi) return;
  // Another sender registered since stays in place.
  IEnvoiRapportErreur* actuel = DefinirEnvoiRapportErreur(FEnvoiPrecedent);
  // The registry is read by exchanging: each call returns the sender it replaces. If that was not
  // ours, a second call puts it back.
  if (actuel != FEnvoi.get()) DefinirEnvoiRapportErreur(actuel);
}

// The caller takes ownership of the box returned. If filling it in fails, it is deleted here
// before the exception goes on.
TNVCustomBoiteDeDialogue* TGestionRapportErreurAppGraphique::CreerBoite(TComponent* AOwner,
                                                                     const String& AMessage) {
  TNVCustomBoiteDeDialogue* boite =
      TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformationNCheckBox>(AOwner, BoutonBD(NVBRappErr));
  try {
    RefPtr<INCheckBoxable> ncheck;
    // A box that lacks this interface is still returned, without title or message text.
    if (Supports(static_cast<TComponent*>(boite), ncheck)) {
      ncheck->SetTitreMessage(LoadResString(SUneErreurEstSurvenue));
      ncheck->SetTexteMessage(AMessage);
    }
    boite->AjusterDisposition(false);
  } catch (...) {
    delete boite;
    throw;
  }
  return boite;
}

void TGestionRapportErreurAppGraphique::TraiterException(TObject*, const Exception& AException) {
  switch (ClasserException(AException)) {
    case ceIgnoree:
      return;
    case ceMessageSeul:
      if (!AException.Message().empty()) AfficherInformation(LoadResString(SUneErreurEstSurvenue), AException.Message());
      return;
    default:
      break;
  }
  // An exception raised while a box is shown gets a box of its own; the
  // outer one keeps what it remembers.
  TNVCustomBoiteDeDialogue* boitePrecedente = FBoite;
  std::unique_ptr<Exception> exceptionPrecedente = std::move(FException);
  const TDateTime datePrecedente = FDate;
  // A copy is needed because the click handler works from the field, not from the reference
  // received here.
  FException = AException.Clone();
  FDate = UtcMsEnDateTime(MaintenantUtcMs(), false);
  TComponent* proprietaire = forms::Application() ? forms::Application()->MainForm() : nullptr;
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite;
  try {
    boite.reset(CreerBoite(proprietaire, AException.Message()));
    FBoite = boite.get();
    boite->SetGestionnaireBouton(NVBRappErr, TNotifyEvent(this, &TGestionRapportErreurAppGraphique::ClicRapport));
    // Blocks until the box closes, so ClicRapport runs inside this call, while FException and
    // FDate still describe this error.
    boite->ShowModal();
  } catch (...) {
    // The handler of unhandled exceptions must not raise one.
  }
  // These steps stand after the catch so that they also run when the box could not be created or
  // shown. With error B raised during A's box, B's values are replaced by A's here, and a later
  // click in A's box reports A.
  boite.reset();
  FBoite = boitePrecedente;
  FException = std::move(exceptionPrecedente);
  FDate = datePrecedente;
}

void TGestionRapportErreurAppGraphique::ClicRapport(TObject*) {
  if (!FException) return;
  // Taken now: the comment form may let another exception through.
  const std::unique_ptr<Exception> exception = FException->Clone();
  const TDateTime date = FDate;
  String commentaire;
  try {
    if (!SaisirMemo(LoadResString(SEnvoiRapportErreur), LoadResString(SComplementInformations), 0, 0, 0, commentaire,
                    true, LoadResString(SAideComplementRapportErreur), true))
      commentaire.clear();  // closed without validating: sent all the same, without a comment
  } catch (...) {
    // A failure of the comment form costs only the comment; the report still goes out.
    commentaire.clear();
  }
  Signaler(*exception, date, commentaire);
}

void TGestionRapportErreurAppGraphique::Signaler(const Exception& AException, TDateTime ADate,
                                                 StringView ACommentaire) {
  try {
    // Only the class name and message are taken from the exception, along with the time noted when
    // it was handled, not the time of the click.
    EnvoyerRapport(AException.ClassName(), AException.Message(), TDateTime{}, ADate, 1, ACommentaire);
  } catch (...) {
    // Reporting never fails visibly.
  }
}
