// Feeds arbitrary bytes as the support web service's replies: the reply to
// an attachment's last chunk (first byte even) or to the mail (odd). The
// reply to an upload never raises; it either gives the attachment a name and
// an identifier, both non-empty, or adds at most one failure line naming it,
// or leaves both alone. The reply to the mail is accepted or refused with the
// system's Exception, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "assistance/requests/GestionContactAssistance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const TBytes corps(data + 1, data + size);
  if (data[0] % 2 == 0) {
    auto piece = TPieceJointeAssistance::CreerPieceJointeAvecFlux(u"journal.txt", std::make_unique<TMemoryStream>());
    RefPtr<TResultatContactAssistance> resultat = New<TResultatContactAssistance>();
    try {
      TGestionContactAssistance::TraiterReponseUpload(*piece, corps, *resultat);
    } catch (...) {
      std::abort();
    }
    const size_t echecs = resultat->Echecs().size();
    if (echecs > 1) std::abort();
    if (!piece->Identifiant().empty() && (echecs != 0 || piece->NomFichier().empty())) std::abort();
    if (echecs == 1 && !resultat->Echecs()[0].starts_with(u"\tjournal.txt : ")) std::abort();
    resultat->SetMessageSucces(u"ok");
    resultat->GetMessage();
  } else {
    try {
      TGestionContactAssistance::TraiterReponseMail(corps);
    } catch (const Exception&) {
    } catch (...) {
      std::abort();
    }
  }
  return 0;
}
