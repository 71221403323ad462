#include "assistance/requests/PieceJointeJournalEvenement.h"

#include "serialisation/documents/XMLUtils.h"

bool TPieceJointeJournalEvenement::Ecrire(TStream& AFlux) {
  try {
    if (!FSource) return false;
    const TDomDocument document = FSource->GetDocumentJournal({}, 0);
    if (!document.Racine()) return false;
    TXMLUtils::SauverDocument(document, AFlux, false);
    return true;
  } catch (...) {
    return false;
  }
}
