/*
 * Opens the journal of the mails a server sent in the journal viewer, reading it through the
 * server's mail-sending service. AfficherJournalEnvoiCourriers builds the source and gives it to
 * the viewer, which then asks it for pages by number. Each request looks the service up again, so
 * the source keeps no connection or state between pages. A missing service, an empty answer and
 * unreadable XML all come out as an empty document.
 */
#include "console/journal/JournalEnvoiCourriers.h"

#include "application/information/I_InformationApplication.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "console/journal/FrameJournalDesEvenements.h"
#include "dialogs/updates/FrameConfigMaj.h"
#include "internet/mail/ServiceApp_EnvoiMailServeur.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

namespace {

// The mail-sending service is published for the server's function 2, or
// else found through the interlocutor of function 1.
constexpr uint32_t kFonctionEnvoiCourriers = 2;
constexpr uint32_t kFonctionEnvoiCourriersSecours = 1;

RefPtr<IServiceEnvoiMailServeur> ServiceEnvoiCourriers() {
  RefPtr<IInterlocuteur> interlocuteur = ChercherInterlocuteurPublie(kFonctionEnvoiCourriers, kFonctionEnvoiCourriers);
  if (!interlocuteur)
    interlocuteur = ChercherInterlocuteurPublie(kFonctionEnvoiCourriersSecours, kFonctionEnvoiCourriersSecours);
  RefPtr<IInterface> service;
  // Each test guards the next one, so the service is asked for only through an existing
  // interlocutor with a proxy list.
  if (!interlocuteur || !interlocuteur->GetListeProxies() ||
      !interlocuteur->GetListeProxies()->TryGetServiceDeGuid(IServiceEnvoiMailServeur::IID, service) || !service)
    return nullptr;
  // The static cast relies on the lookup above having used the IID of this same interface; the two
  // must change together.
  return RefPtr<IServiceEnvoiMailServeur>(static_cast<IServiceEnvoiMailServeur*>(service.get()));
}

}  // namespace

TDomDocument TSourceJournalEvenementEnvoiCourrier::GetDocumentJournal(const std::vector<String>& ACategories,
                                                                        int32_t APage) {
  const RefPtr<IServiceEnvoiMailServeur> service = ServiceEnvoiCourriers();
  if (!service) return {};
  // The service takes the categories as one text, a category a line.
  String categories;
  // "HIST" and "SECURITE" give "HIST\r\nSECURITE\r\n": the last category ends its line too.
  for (const String& c : ACategories) categories += c + u"\r\n";
  const String texte = service->GetJournal(categories, APage);
  TDomDocument document;
  if (texte.empty() || !document.ChargerXml(texte)) return {};
  return document;
}

TDomDocument TSourceJournalEvenementEnvoiCourrier::GetDocumentExtractionJournal(const std::vector<String>&) {
  // Raised before anything is sent to the server; the viewer opened below passes an empty
  // descriptor, so it does not ask for an extraction.
  throw Exception(LoadResString(SExtractionJournalEnvoiNonImplementee));
}

void AfficherJournalEnvoiCourriers(IInformationApplication* AInformation, ISessionsClientsHttp* ASessions,
                                   IAttente* AAttente) {
  std::vector<String> categories{u"HIST", u"SECURITE"};
  if (CtrlMajSeulsEnfonces()) categories.clear();
  // Without application information the title is still built, with an empty product name.
  const String produit = AInformation ? AInformation->GetNomProduit() : String();
  RefPtr<TSourceJournalEvenementEnvoiCourrier> source = New<TSourceJournalEvenementEnvoiCourrier>();
  AfficherJournalEvenements(Format(LoadResString(STitreJournalEnvoiCourriers), {produit}), source.get(), categories, {},
                            AInformation, ASessions, AAttente);
}
