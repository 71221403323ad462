/*
 * Serialises the journal as an XML attachment and starts a support request carrying it. The
 * document is fetched only when Ecrire runs, so the mail holds the journal as the source gives it
 * then.
 */
#include "assistance/requests/PieceJointeJournalEvenement.h"

#include "assistance/requests/CourrierAssistance.h"
#include "serialisation/documents/XMLUtils.h"

bool TPieceJointeJournalEvenement::Ecrire(TStream& AFlux) {
  try {
    if (!FSource) return false;
    const TDomDocument document = FSource->GetDocumentJournal({}, 0);
    // A document without a root is refused before anything is written to the stream.
    if (!document.Racine()) return false;
    TXMLUtils::SauverDocument(document, AFlux, false);
    return true;
  } catch (...) {
    return false;
  }
}

void EnvoyerJournalAssistance(ISourceJournalEvenements* ASource, IInformationApplication* AInformation,
                              ISessionsClientsHttp* ASessions, IAttente* AAttente) {
  RefPtr<IPieceJointeCourrierAssistance> journal(New<TPieceJointeJournalEvenement>(RefPtr<ISourceJournalEvenements>(ASource)));
  TCourrierAssistanceUtile::Lancer(AInformation, ASessions, AAttente, nullptr, nullptr,
                                   TypePiecesJointesCourrierAssistance{journal}, objSansBaseJointe);
}
