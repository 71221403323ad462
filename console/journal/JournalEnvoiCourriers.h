// The journal of the mails a server sent, read through the server's
// mail-sending service and shown in the journal viewer.
#pragma once

#include <vector>

#include "application/objects/I_SourceJournalEvenements.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

struct IInformationApplication;
struct ISessionsClientsHttp;
struct IAttente;

NV_RESOURCESTRING(STitreJournalEnvoiCourriers, u"Journal d'envoi d'emails par le serveur %0:s");
NV_RESOURCESTRING(SExtractionJournalEnvoiNonImplementee, u"Extraction sur ce journal non implémentée");

class TSourceJournalEvenementEnvoiCourrier
    : public TAvecInterfaces<TObjetInterfacable, ISourceJournalEvenements> {
  NV_CLASSE(TSourceJournalEvenementEnvoiCourrier, TObjetInterfacable);

 public:
  TSourceJournalEvenementEnvoiCourrier() : TAvecInterfaces(true) {}
  // No document without a server offering the service or with nothing to say.
  TDomDocument GetDocumentJournal(const std::vector<String>& ACategories, int32_t APage) override;
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>& ADescripteur) override;
};

// "HIST" and "SECURITE", or every category with exactly Shift and Ctrl held.
void AfficherJournalEnvoiCourriers(IInformationApplication* AInformation, ISessionsClientsHttp* ASessions,
                                   IAttente* AAttente);
