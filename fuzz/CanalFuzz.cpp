// Feeds arbitrary bytes to the readers that a channel's received bytes go
// through, in the hop's order: the frame reader cuts the stream into messages
// (both as ExtraireMessage does and as the sequencer does, through a
// reception buffer fed in pieces), each message is read as an envelope, its
// body is split into payload and addresses (taken as already deciphered: the
// ciphers have their own target), and the payload goes to the reader its
// flags name (request, response, hop notification, GUID-only message,
// routing information).
//
// The first byte chooses the envelope version (bit 0: 3, else 14), whether
// the rest is a framed stream or one message (bit 1) and the sizes of the
// pieces the stream arrives in (bits 2 to 7). Every input must end in a value
// or in one of the system's own errors (an `Exception`); anything else that
// escapes (a crash, std::bad_alloc, a sanitizer report, a leak) is a finding.
// What a reader accepts must come out the same when written again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "communication/channels/SequenceurCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

// Equal except in [debut, fin), which the reader ignores.
bool EgalHors(const TBytes& a, const TBytes& b, size_t debut, size_t fin) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((i < debut || i >= fin) && a[i] != b[i]) return false;
  return true;
}

void LireRoutage(const TBytes& donnees) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant info;
  info.Deserialiser(donnees);
  // Written again, it reads back to the same bytes.
  const TBytes premier = info.Serialiser();
  TypeInfoInterlocuteursConnectesPortableEtDeclarant relu;
  relu.Deserialiser(premier);
  Verifier(relu.Serialiser() == premier);
}

void LireCharge(int32_t autorisations, const TBytes& donnees) {
  if (autorisations & (FLAG_DECLARATION_ROUTES | FLAG_RETRAIT_ROUTES)) {
    LireRoutage(donnees);
  } else if (autorisations & FLAG_NOTIFICATION_INTERMEDIAIRE) {
    const TypeNotificationIntermediaire n = LireNotificationIntermediaire(donnees);
    Verifier(ConstruireNotificationIntermediaire(n.IdInterlocuteur, n.Donnees) == donnees);
  } else if (autorisations & FLAG_MESSAGE_GUID) {
    Verifier(ConstruireMessageGuid(LireMessageGuid(donnees)) == donnees);
  } else if (autorisations & FLAG_REPONSE) {
    const TypeReponseInterlocuteur r = LireReponse(donnees);
    // Any kind other than 0 is an exception, written back as 1.
    Verifier(EgalHors(ConstruireReponse(r.EstException, r.Donnees), donnees, 0, 1));
    Verifier(r.EstException == (donnees[0] != 0));
  } else {
    const TypeRequeteInterlocuteur q = LireRequete(donnees);
    Verifier(ConstruireRequete(q.GuidService, q.IndiceMethode, q.Parametres, q.DonneesAnnexes) == donnees);
  }
}

void LireMessage(int32_t version, const TBytes& message) {
  try {
    const TypeEnveloppeCanal e = LireEnveloppeCanal(version, message);
    Verifier(e.Version == version);
    if (version == VersionEnveloppeCanal) {
      Verifier(EcrireEnveloppeCanal(e) == message);
      // The reader that takes the bytes gives the same envelope.
      const TypeEnveloppeCanal pris = LireEnveloppeCanal(version, TBytes(message));
      Verifier(pris.Corps == e.Corps && pris.Autorisations == e.Autorisations && pris.IdEchange == e.IdEchange);
      TBytes donnees;
      GUID source, cible;
      DecomposerCorpsEnveloppe(e.Corps, donnees, source, cible);
      Verifier(ComposerCorpsEnveloppe(donnees, source, cible) == e.Corps);
      LireCharge(e.Autorisations, donnees);
    } else {
      // The padding and the header GUID of version 3 are never checked.
      Verifier(EgalHors(EcrireEnveloppeCanal(e), message, 17, TailleEnteteEnveloppeCanalAncienne));
      if (e.Genre == GenreEnveloppeReponse) {
        const TBytes reponse = DecomposerCorpsReponseAncienne(e.Corps);
        Verifier(EgalHors(ComposerCorpsReponseAncienne(reponse), e.Corps, 5, 8));
        LireCharge(FLAG_REPONSE, reponse);
      } else {
        const TBytes requete = DecomposerCorpsRequeteAncienne(e.Corps);
        Verifier(EgalHors(ComposerCorpsRequeteAncienne(requete), e.Corps, 0, 16));
        LireCharge(FLAG_REQUETE, requete);
      }
    }
  } catch (const Exception&) {
    // The readers' own errors are the expected end of bad input.
  }
}

// The stream as ExtraireMessage cuts it; false after a broken header.
bool CouperParExtraction(TBytes flux, std::vector<TBytes>& messages) {
  TBytes message;
  uint32_t tailleLecture = 0;
  bool incorrect = false;
  for (;;) {
    const TBytes avant = flux;
    if (!ExtraireMessage(flux, tailleLecture, message, incorrect)) break;
    // The frame taken is the message framed again.
    TBytes trame = message;
    EncapsulerMessage(trame);
    Verifier(trame.size() + flux.size() == avant.size());
    Verifier(std::equal(trame.begin(), trame.end(), avant.begin()));
    Verifier(tailleLecture == TailleLectureCanal);
    messages.push_back(message);
  }
  if (!incorrect && flux.size() >= TailleEnteteTrame)
    Verifier(tailleLecture > 0 && tailleLecture <= TailleMaxLectureCanal && tailleLecture % TailleLectureCanal == 0);
  return !incorrect;
}

// The stream as the sequencer cuts it: pieces of at most the read it asks
// for, written at the end of a reception buffer; false after a broken header.
bool CouperParSequenceur(const TBytes& flux, size_t pas, std::vector<TBytes>& messages) {
  TTamponReception tampon;
  size_t position = 0;
  uint32_t lecture = TailleLectureCanal;
  size_t capaciteUtile = SIZE_MAX;
  while (position < flux.size()) {
    Verifier(lecture <= TailleMaxLectureCanal);
    Verifier(tampon.Reserver(lecture, capaciteUtile));
    Verifier(tampon.Capacite() - tampon.Taille() >= lecture);
    // The buffer holds what came and one bounded read, with bounded slack.
    Verifier(tampon.Capacite() <= std::max<size_t>(4 * (tampon.Taille() + lecture) + 4, TailleLectureCanal));
    const size_t morceau = std::min({flux.size() - position, static_cast<size_t>(lecture), pas});
    std::memcpy(tampon.Fin(), flux.data() + position, morceau);
    tampon.Ajouter(morceau);
    position += morceau;
    size_t debut = 0;
    TypeTrameLue trame;
    for (;;) {
      trame = AnalyserTrame(tampon.Donnees() + debut, tampon.Taille() - debut);
      if (trame.EnteteIncorrect) return false;
      if (!trame.Complete) break;
      const uint8_t* charge = tampon.Donnees() + debut + TailleEnteteTrame;
      messages.emplace_back(charge, charge + (trame.TailleTrame - TailleEnteteTrame));
      debut += trame.TailleTrame;
    }
    tampon.Retirer(debut);
    capaciteUtile = trame.TailleTrame ? trame.TailleTrame : SIZE_MAX;
    lecture = TailleLectureTrame(trame, tampon.Taille());
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = (RecenserSerialisation(), true);
  (void)recense;
  if (taille == 0) return 0;
  const int32_t version = donnees[0] & 1 ? VersionEnveloppeCanalAncienne : VersionEnveloppeCanal;
  TBytes reste(donnees + 1, donnees + taille);
  if (!(donnees[0] & 2)) {
    LireMessage(version, reste);
    return 0;
  }
  std::vector<TBytes> extraits, sequences;
  const bool extraitEntier = CouperParExtraction(reste, extraits);
  const size_t pas = 1 + (donnees[0] >> 2) * 97u;
  const bool sequenceEntier = CouperParSequenceur(reste, pas, sequences);
  // Both ways cut the same messages and stop at the same broken header.
  Verifier(extraitEntier == sequenceEntier);
  Verifier(extraits == sequences);
  for (const TBytes& message : extraits) LireMessage(version, message);
  return 0;
}
