/*
 * Feeds a journal viewer with pages read from a remote server and keeps a check box in step with
 * one of the server's settings. The frame is the source its own viewer questions: each request
 * finds the journal service again, receives XML text and returns it as a document. The check box
 * uses another remote service, read at each refresh and written at each click. The constructor
 * adds the box, gives the source to the viewer, subscribes to the entity's refreshes and then
 * reads the box.
 */
#include "console/entities/FrameJournalDesEvenementsAS.h"

#include "administration/entities/GestionServeurAdministre.h"
#include "administration/remote/I_ServiceAdministrationApplicatifServeur.h"
#include "administration/remote/I_ServiceFournisseurJournalEvenements.h"
#include "application/objects/MessageSimple.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "controls/html/NVRadioCheck.h"
#include "dialogs/updates/FrameConfigMaj.h"
#include "platform/core/Exception.h"

using namespace forms;

namespace {

// The server's journal service, through its interlocutor under that mask;
// none without a connection or without the service.
RefPtr<IServiceFournisseurJournalEvenements> ServiceJournal(TGestionServeurAdministre* AEntite, int32_t AMasque) {
  if (!AEntite) return nullptr;
  RefPtr<IInterlocuteur> interlocuteur = AEntite->GetInterlocuteur(AMasque);
  if (!interlocuteur || !interlocuteur->GetListeProxies()) return nullptr;
  RefPtr<IInterface> proxy;
  // The result and the pointer are both tested, so a lookup that succeeds with an empty proxy
  // counts as no service.
  if (!interlocuteur->GetListeProxies()->TryGetServiceDeGuid(IServiceFournisseurJournalEvenements::IID, proxy) || !proxy)
    return nullptr;
  // The cast has no check at run time. It relies on the lookup above having asked for this same
  // interface by its IID, so the two type names must change together.
  return RefPtr<IServiceFournisseurJournalEvenements>(static_cast<IServiceFournisseurJournalEvenements*>(proxy.get()));
}

TDomDocument DocumentDe(const String& ATexte) {
  TDomDocument document;
  // After a failed load the document is replaced by a new one, so nothing half read is shown and
  // the viewer gets an empty page.
  if (!document.ChargerXml(ATexte)) document = TDomDocument();
  return document;
}

}  // namespace

TInstanciateurJournalDesEvenements::TInstanciateurJournalDesEvenements(TGestionServeurAdministre* AEntite,
                                                                       RefPtr<ISessionsClientsHttp> ASessions,
                                                                       RefPtr<IAttente> AAttente, int32_t AMasque)
    : TInstanciateurFrameAS(AEntite),
      FEntite(AEntite),
      FSessions(std::move(ASessions)),
      FAttente(std::move(AAttente)),
      FMasque(AMasque) {}

TNVSkinFrame* TInstanciateurJournalDesEvenements::CreerFrame(TComponent* AOwner) {
  // The keys are read at the moment the tab opens. An empty list means every category to the
  // frame, so an override of CategoriesParDefaut that returns an empty list has the same effect as
  // the keys.
  const std::vector<String> categories = CtrlMajSeulsEnfonces() ? std::vector<String>{} : CategoriesParDefaut();
  return TNVSkinFrame::Creer<TFrameJournalDesEvenementsAS>(AOwner, FEntite, FSessions.get(), FAttente.get(), FMasque, categories);
}

TFrameJournalDesEvenementsAS::TFrameJournalDesEvenementsAS(TComponent* AOwner, TGestionServeurAdministre* AEntite,
                                                           ISessionsClientsHttp* ASessions, IAttente* AAttente,
                                                           int32_t AMasque, const std::vector<String>& ACategories)
    : TComposantAvecInterfaces(AOwner), FEntite(AEntite), FMasque(AMasque), FCategories(ACategories) {
  // The viewer's hook runs in the viewer's own construction, before this
  // class exists: the check box is added here.
  CompleterFrame();
  // The viewer may ask for its first page from within this call, so FEntite, FMasque and the
  // categories have to be set before it. The temporary reference to the application information
  // lives until the call returns.
  Initialiser(static_cast<ISourceJournalEvenements*>(this), FCategories, {},
              FEntite ? FEntite->InformationApplication().get() : nullptr, ASessions, AAttente);
  if (FEntite) FEntite->AbonnerActualisable(RefPtr<IActualisable>(static_cast<IActualisable*>(this)), false);
  // Without this first reading the box would show its initial state, and not the server's, until
  // the next refresh.
  ActualiserCase();
}

TFrameJournalDesEvenementsAS::~TFrameJournalDesEvenementsAS() {
  if (FEntite) FEntite->DesabonnerActualisable(static_cast<IActualisable*>(this), false);
}

void TFrameJournalDesEvenementsAS::CompleterFrame() {
  // Makes a repeated call harmless: the box is created once.
  if (FCaseRapports) return;
  FCaseRapports = new TNVCheckBox(this);
  FCaseRapports->SetCaption(LoadResString(SEnvoyerRapportsErreurs));
  FCaseRapports->SetAutoSize(true);
  FCaseRapports->SetAlignWithMargins(true);
  FCaseRapports->Margins().SetBounds(4, 4, 4, 8);
  FCaseRapports->SetParent(this);
  FCaseRapports->SetAlign(alTop);
  FCaseRapports->OnClick = TNotifyEvent(this, &TFrameJournalDesEvenementsAS::CaseRapportsClick);
}

// Takes the place of the viewer's refresh, so the inherited one has to be called by name for the
// page to be read again.
void TFrameJournalDesEvenementsAS::Actualiser() {
  TFrameJournalDesEvenements::Actualiser();
  ActualiserCase();
}

void TFrameJournalDesEvenementsAS::ActualiserCase() {
  if (!FCaseRapports || !FEntite) return;
  RefPtr<IServiceAdministrationApplicatifServeur> service;
  // Not connected: the box keeps what it shows, the page is empty.
  if (!FEntite->TryGetService(service)) return;
  try {
    // The silent setter matters: one that raised OnClick would send the value just read straight
    // back to the server.
    FCaseRapports->SetCheckedSilently(service->GetConfigRapportErreur());
  } catch (const Exception&) {
    // The connection went; the next refresh reads it again.
  }
}

// Sends the state the box has after the click. GetService raises where TryGetService returns
// false, so a missing service ends in the message here, while ActualiserCase, which also runs
// periodically, stays quiet.
void TFrameJournalDesEvenementsAS::CaseRapportsClick(TObject*) {
  try {
    FEntite->GetService<IServiceAdministrationApplicatifServeur>()->SetConfigRapportErreur(
        FCaseRapports->IsCheckedState());
  } catch (const std::exception&) {
    // The box goes back to the server's value at the next refresh.
    AfficherInformation(LoadResString(SConnexionInterrompue));
  }
}

// The service is looked up for each page and not kept, so the first request after a reconnection
// uses the new proxy. An error of the remote call itself is not caught here and goes to the
// viewer.
TDomDocument TFrameJournalDesEvenementsAS::GetDocumentJournal(const std::vector<String>& ACategories, int32_t APage) {
  RefPtr<IServiceFournisseurJournalEvenements> service = ServiceJournal(FEntite, FMasque);
  if (!service) return TDomDocument();
  return DocumentDe(service->GetJournal(ACategories, APage));
}

TDomDocument TFrameJournalDesEvenementsAS::GetDocumentExtractionJournal(const std::vector<String>& ADescripteur) {
  RefPtr<IServiceFournisseurJournalEvenements> service = ServiceJournal(FEntite, FMasque);
  if (!service) return TDomDocument();
  return DocumentDe(service->GetExtractionJournal(ADescripteur));
}
