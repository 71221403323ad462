/*
 * Routes messages and questions from the whole program to whichever handler is on top of a stack,
 * and gives a fixed answer when none can be reached. The short entry points choose a kind, buttons
 * and queue mode, then pass through AfficherMessageSimple, which looks up the stack for each call;
 * the stack forwards to its top handler. The last part connects failed openings of links and files
 * to the same boxes, crossing from the watching thread to the main one through the application's
 * queue.
 */
#include "application/objects/MessageSimple.h"

#include <cstdio>

#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/OuvertureShell.h"
#include "platform/loop/Application.h"
#include "platform/system/Threads.h"
#include "serialisation/objects/Resultat.h"

int32_t ReponseMessageNonAffiche(uint8_t AGenre) {
  // A question nobody saw is not a yes.
  return AGenre == kGenreConfirmation ? kReponseNon : kReponseOui;
}

TPileGestionMessageSimple::TPileGestionMessageSimple(IGestionMessageSimple* APremier) : TAvecInterfaces(true) {
  // A null first handler is not stored, so the stack starts empty and FPile holds no null entry to
  // call.
  if (APremier) FPile.emplace_back(APremier);
}

int32_t TPileGestionMessageSimple::MessageSimple(bool ASkinne, const String& AMessage, const String& ATitre,
                                                 uint8_t AGenre, uint16_t ABoutons, forms::TControl* AControle,
                                                 bool AAjusterLargeur, bool AAttendre, uint8_t AModeFile,
                                                 uint8_t AOptions) {
  if (FPile.empty()) return ReponseMessageNonAffiche(AGenre);
  // The handler stays alive through its own call, even if it pops itself.
  RefPtr<IGestionMessageSimple> sommet = FPile.back();
  return sommet->MessageSimple(ASkinne, AMessage, ATitre, AGenre, ABoutons, AControle, AAjusterLargeur, AAttendre,
                               AModeFile, AOptions);
}

int32_t TPileGestionMessageSimple::MessageAvecDelai(const String& AMessage, const String& ATitre, int32_t ADelaiMs,
                                                    uint8_t AGenre, uint16_t ABoutons, bool AAttendre,
                                                    uint8_t AModeFile, uint8_t AOptions) {
  // The fallback differs from the one used when no stack is found: a timed information message
  // returns 0 here, but 6 from AfficherMessageSimpleAvecDelai.
  if (FPile.empty()) return AGenre == kGenreConfirmation ? kReponseNon : 0;
  RefPtr<IGestionMessageSimple> sommet = FPile.back();
  return sommet->MessageAvecDelai(AMessage, ATitre, ADelaiMs, AGenre, ABoutons, AAttendre, AModeFile, AOptions);
}

// The stack keeps a reference to the handler. Pushing the same one twice makes two entries, and
// each Depiler removes one.
void TPileGestionMessageSimple::Empiler(IGestionMessageSimple* AGestion) {
  if (AGestion) FPile.emplace_back(AGestion);
}

void TPileGestionMessageSimple::Depiler() {
  if (!FPile.empty()) FPile.pop_back();
}

bool TryGetPileGestionMessageSimple(RefPtr<IPileGestionMessageSimple>& APile) {
  return TSingletonDictionnaireExtensions::TryGet(APile);
}

void GetGestionMessageSimple(RefPtr<IGestionMessageSimple>& AGestion) {
  // Cleared first, so that a caller reusing its variable does not keep an old handler when a
  // return below is taken.
  AGestion = nullptr;
  // The process-wide dictionary refuses other threads; nothing is shown there.
  if (GetCurrentThreadId() != MainThreadID()) return;
  RefPtr<IPileGestionMessageSimple> pile;
  if (TryGetPileGestionMessageSimple(pile)) AGestion = pile;
}

int32_t AfficherMessageSimple(bool ASkinne, StringView AMessage, StringView ATitre, uint8_t AGenre, uint16_t ABoutons,
                              forms::TControl* AControle, bool AAjusterLargeur, bool AAttendre, uint8_t AModeFile,
                              uint8_t AOptions) {
  RefPtr<IGestionMessageSimple> gestion;
  GetGestionMessageSimple(gestion);
  // A stack that was found may still be empty; its own method then gives the same answer as this
  // line.
  if (!gestion) return ReponseMessageNonAffiche(AGenre);
  return gestion->MessageSimple(ASkinne, String(AMessage), String(ATitre), AGenre, ABoutons, AControle,
                                AAjusterLargeur, AAttendre, AModeFile, AOptions);
}

// Compare the answer with kReponseOui and do not use it as a boolean: "no" is 7, which also tests
// as true. The button mask is 1 | 2 = 3.
int32_t DemanderConfirmation(StringView AMessage, StringView ATitre, uint8_t AOptions) {
  return AfficherMessageSimple(true, AMessage, ATitre, kGenreConfirmation, kBoutonOui | kBoutonNon, nullptr, false,
                               true, kFileDefaut, AOptions);
}

// Differs from AfficherMessageAvecTitre only by the kind, 0 instead of 3, which the handler
// receives to tell them apart.
int32_t AfficherInformation(StringView AMessage, StringView ATitre, uint8_t AOptions) {
  return AfficherMessageSimple(true, AMessage, ATitre, kGenreInformation, kBoutonFermer, nullptr, false, true,
                               kFileDefaut, AOptions);
}

int32_t AfficherMessage(StringView AMessage, uint8_t AOptions) {
  return AfficherMessageSimple(true, AMessage, StringView(), kGenreInformationOK, kBoutonFermer, nullptr, false, true,
                               kFileDefaut, AOptions);
}

int32_t AfficherMessageAvecTitre(StringView AMessage, StringView ATitre, uint8_t AOptions) {
  return AfficherMessageSimple(true, AMessage, ATitre, kGenreInformationOK, kBoutonFermer, nullptr, false, true,
                               kFileDefaut, AOptions);
}

int32_t AfficherMessageSimpleAvecDelai(StringView AMessage, StringView ATitre, int32_t ADelaiMs, uint8_t AGenre,
                                       uint16_t ABoutons, bool AAttendre, uint8_t AModeFile, uint8_t AOptions) {
  RefPtr<IGestionMessageSimple> gestion;
  GetGestionMessageSimple(gestion);
  if (!gestion) return ReponseMessageNonAffiche(AGenre);
  return gestion->MessageAvecDelai(String(AMessage), String(ATitre), ADelaiMs, AGenre, ABoutons, AAttendre, AModeFile,
                                   AOptions);
}

int32_t AfficherResultat(IResultat* AResultat, StringView ATitre, bool AIgnorerAnnulation, uint8_t AModeFile,
                         bool AAjusterLargeur) {
  // The 1 returned here is neither kReponseOui (6) nor kReponseNon (7), so a caller can tell that
  // no box was requested.
  if (AIgnorerAnnulation && AResultat && AResultat->EstAnnulation()) return 1;
  // A null result is accepted: it gives an empty text and, below, kind 3, as for a success.
  const String texte = AResultat ? TexteResultatAvecDetails(AResultat, false) : String();
  const uint8_t genre = AResultat && AResultat->EstErreur() ? kGenreInformation : kGenreInformationOK;
  return AfficherMessageSimple(true, texte, ATitre, genre, kBoutonFermer, nullptr, AAjusterLargeur, true, AModeFile,
                               0);
}

namespace {

void EcrireSurLaSortieDErreur(const String& AMessage) { std::fprintf(stderr, "%s\n", ToUtf8(AMessage).c_str()); }

void MontrerOuvertureImpossible(const String& AMessage) {
  RefPtr<IGestionMessageSimple> gestion;
  GetGestionMessageSimple(gestion);
  // Checked here because AfficherMessageSimple would drop the text without a trace; this way it
  // still reaches the standard error.
  if (!gestion) return EcrireSurLaSortieDErreur(AMessage);
  // At once, over a box that shows (the one whose command asked for the
  // opening): the person waits for the file or the page there.
  AfficherMessageSimple(true, AMessage, LoadResString(SOuvertureImpossibleTitre), kGenreInformation, kBoutonFermer,
                        nullptr, false, true, kFileNon, 0);
}

}  // namespace

void InstallerSignalementOuvertures() {
  // The callback can run in another thread, so it only queues the work. The text is captured by
  // value, because the reference it receives may no longer be valid when the main thread takes the
  // item.
  DefinirSignalementOuverture([](const String& AMessage) {
    TApplication* application = Application();
    if (!application) return EcrireSurLaSortieDErreur(AMessage);
    application->Queue([AMessage] { MontrerOuvertureImpossible(AMessage); });
  });
}

// Stops later reports only; a message already queued is still shown when its turn comes.
void RetirerSignalementOuvertures() { DefinirSignalementOuverture(nullptr); }
