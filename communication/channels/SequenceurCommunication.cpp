/*
 * Drives the channels of one attachment point from a completion loop and reports to a subscriber.
 * Each opening, read or write is an operation object that keeps its buffers while it runs; its
 * Terminer calls the matching method of the sequencer. An ended opening starts the first read, and
 * each read delivers its messages and starts the next. FCanaux lists the open channels: a call to
 * the subscriber may close one, so the code looks there again before using the channel. Reception
 * buffers share one byte count for the whole process.
 */
#include "communication/channels/SequenceurCommunication.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "foundation/objects/ErreursWindows.h"
#include "foundation/system/NVThread.h"

// ---------------------------------------------------------------------------
// Frame

void EcrireEnteteTrame(uint64_t ATaille, uint8_t* AEntete) {
  // The size is sent multiplied, so AnalyserTrame can reject a value that is not an exact
  // multiple.
  const uint64_t valeur = ATaille * MultiplicateurTrame;
  for (int i = 0; i < 8; ++i) {
    // Shifts write the lowest byte first whatever the processor's own byte order; LireLE64 is the
    // reverse.
    AEntete[i] = static_cast<uint8_t>(SignatureTrame >> (8 * i));
    AEntete[8 + i] = static_cast<uint8_t>(valeur >> (8 * i));
  }
}

void EncapsulerMessage(TBytes& ADonnees) {
  uint8_t entete[TailleEnteteTrame];
  EcrireEnteteTrame(ADonnees.size(), entete);
  // Shifts the whole payload to make room. The sequencer's own writes avoid this by keeping the
  // header apart in TParamWriteFile.
  ADonnees.insert(ADonnees.begin(), entete, entete + TailleEnteteTrame);
}

namespace {
uint64_t LireLE64(const uint8_t* p) {
  uint64_t v = 0;
  // Starts from the highest byte: 01 02 followed by six zeros gives 0x0201, or 513.
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
}  // namespace

TypeTrameLue AnalyserTrame(const uint8_t* ADonnees, size_t ATaille) {
  TypeTrameLue trame;
  // Too short to judge: callers take a TailleTrame of 0 to mean that the size is not known yet.
  if (ATaille < TailleEnteteTrame) return trame;
  if (LireLE64(ADonnees) != SignatureTrame) {
    trame.EnteteIncorrect = true;
    return trame;
  }
  const uint64_t valeur = LireLE64(ADonnees + 8);
  const uint64_t quotient = valeur / MultiplicateurTrame;
  // The limit is checked before the header's size is added and before a reader reserves memory for
  // the announced length.
  if (valeur % MultiplicateurTrame != 0 || quotient > TailleMaxMessageEncapsule) {
    trame.EnteteIncorrect = true;
    return trame;
  }
  trame.TailleTrame = TailleEnteteTrame + quotient;
  trame.Complete = trame.TailleTrame <= ATaille;
  return trame;
}

uint32_t TailleLectureTrame(const TypeTrameLue& ATrame, size_t ATailleRecue) {
  // Also covers an unknown size, as 0 is never above what was received.
  if (ATrame.TailleTrame <= ATailleRecue) return TailleLectureCanal;
  const uint64_t manque = ATrame.TailleTrame - ATailleRecue;
  // Rounds up to whole read units: if the unit were 100 bytes, a frame lacking 250 would ask for
  // 300. The cap below may make a long frame take several reads.
  const uint64_t arrondi = (manque + TailleLectureCanal - 1) / TailleLectureCanal * TailleLectureCanal;
  return static_cast<uint32_t>(std::min<uint64_t>(arrondi, TailleMaxLectureCanal));
}

bool ExtraireMessage(TBytes& ATampon, uint32_t& ATailleLecture, TBytes& AMessage, bool& AEnteteIncorrect) {
  AMessage.clear();
  const TypeTrameLue trame = AnalyserTrame(ATampon.data(), ATampon.size());
  AEnteteIncorrect = trame.EnteteIncorrect;
  // ATailleLecture is left as it was, since nothing new is known about the size to read.
  if (trame.EnteteIncorrect || trame.TailleTrame == 0) return false;
  if (!trame.Complete) {
    ATailleLecture = TailleLectureTrame(trame, ATampon.size());
    return false;
  }
  const auto fin = ATampon.begin() + static_cast<ptrdiff_t>(trame.TailleTrame);
  AMessage.assign(ATampon.begin() + TailleEnteteTrame, fin);
  // Bytes of the next frame move to the front, ready for another call. A frame without payload
  // still returns true, with an empty message.
  ATampon.erase(ATampon.begin(), fin);
  ATailleLecture = TailleLectureCanal;
  return true;
}

// ---------------------------------------------------------------------------
// Reception buffers

namespace {
// Every communication thread of the process draws on these.
std::atomic<uint64_t> GPlafondTamponsReception{PlafondTamponsReceptionParDefaut};
// The sum of the capacities of the living buffers, not of the bytes received.
std::atomic<uint64_t> GOctetsTamponsReception{0};
}  // namespace

uint64_t PlafondTamponsReception() { return GPlafondTamponsReception.load(); }

// Returns the former ceiling. Existing buffers are not reduced; only later growth is compared with
// the new value.
uint64_t DefinirPlafondTamponsReception(uint64_t APlafond) { return GPlafondTamponsReception.exchange(APlafond); }

uint64_t OctetsTamponsReception() { return GOctetsTamponsReception.load(); }

namespace {
std::atomic<uint64_t> GDelaiRemplacementPremier{DelaisRemplacementOuvertureParDefaut.Premier};
std::atomic<uint64_t> GDelaiRemplacementMax{DelaisRemplacementOuvertureParDefaut.Max};
}  // namespace

TypeDelaisRemplacementOuverture DelaisRemplacementOuverture() {
  return {GDelaiRemplacementPremier.load(), GDelaiRemplacementMax.load()};
}

TypeDelaisRemplacementOuverture DefinirDelaisRemplacementOuverture(TypeDelaisRemplacementOuverture ADelais) {
  return {GDelaiRemplacementPremier.exchange(ADelais.Premier), GDelaiRemplacementMax.exchange(ADelais.Max)};
}

// The source is left with capacity 0, so its destructor subtracts nothing: the bytes counted pass
// to the new owner with the memory.
TTamponReception::TTamponReception(TTamponReception&& AAutre) noexcept
    : FOctets(std::move(AAutre.FOctets)),
      FTaille(std::exchange(AAutre.FTaille, 0)),
      FCapacite(std::exchange(AAutre.FCapacite, 0)) {}

TTamponReception& TTamponReception::operator=(TTamponReception&& AAutre) noexcept {
  if (this != &AAutre) {
    // Gives back this buffer's own share of the count before FCapacite is overwritten.
    Liberer();
    FOctets = std::move(AAutre.FOctets);
    FTaille = std::exchange(AAutre.FTaille, 0);
    FCapacite = std::exchange(AAutre.FCapacite, 0);
  }
  return *this;
}

TTamponReception::~TTamponReception() { Liberer(); }

void TTamponReception::Liberer() {
  // Harmless when repeated, as FCapacite is 0 after the first call.
  GOctetsTamponsReception.fetch_sub(FCapacite);
  FOctets.reset();
  FTaille = 0;
  FCapacite = 0;
}

// Makes room for ALibre bytes after those already held. False means the ceiling was reached, with
// the buffer and its content unchanged.
bool TTamponReception::Reserver(size_t ALibre, size_t ACapaciteUtile) {
  const size_t besoin = FTaille + ALibre;
  // In units of TailleLectureCanal, a capacity of 8 shrinks for a need of 1 (8 / 4 >= 1) but stays
  // for a need of 3. The factor of 4 avoids reallocating at each small change.
  const bool tropGrand = FCapacite > TailleLectureCanal && FCapacite / 4 >= besoin;
  if (besoin <= FCapacite && !tropGrand) return true;
  size_t capacite = besoin;
  // Doubling limits the number of copies, and ACapaciteUtile stops it at the known end of a frame:
  // capacity 4, need 5 and useful size 6 give 6, not 8.
  if (!tropGrand) capacite = std::max(besoin, std::min(2 * FCapacite, ACapaciteUtile));
  // Growth is counted before it is taken, so that threads racing for the
  // last bytes cannot pass the ceiling together.
  const uint64_t croissance = capacite > FCapacite ? capacite - FCapacite : 0;
  // fetch_add returns the old value, hence the second addition. With a ceiling of 100, a count of
  // 90 and a growth of 20, 110 is refused and the count returns to 90. Shrinking has no growth and
  // passes even above the ceiling.
  if (croissance && GOctetsTamponsReception.fetch_add(croissance) + croissance > GPlafondTamponsReception.load()) {
    GOctetsTamponsReception.fetch_sub(croissance);
    return false;
  }
  // Not zero-filled: only received bytes are ever read from it.
  std::unique_ptr<uint8_t[]> octets;
  try {
    octets = std::make_unique_for_overwrite<uint8_t[]>(capacite);
  } catch (...) {
    // No buffer will carry this growth, so it must leave the count before the exception goes on.
    GOctetsTamponsReception.fetch_sub(croissance);
    throw;
  }
  // Deducted only now: had the allocation failed, the old, larger buffer would still be held.
  if (capacite < FCapacite) GOctetsTamponsReception.fetch_sub(FCapacite - capacite);
  if (FTaille) std::memcpy(octets.get(), FOctets.get(), FTaille);
  FOctets = std::move(octets);
  FCapacite = capacite;
  return true;
}

void TTamponReception::Retirer(size_t ANombre) {
  ANombre = std::min(ANombre, FTaille);
  if (ANombre == 0) return;
  FTaille -= ANombre;
  // The two ranges can overlap, which memcpy does not allow. The capacity is kept for the next
  // read.
  if (FTaille) std::memmove(FOctets.get(), FOctets.get() + ANombre, FTaille);
}

// ---------------------------------------------------------------------------
// Operations

TParamOuvertureCanal::TParamOuvertureCanal(TSequenceurCommunication* ASequenceur)
    : TParamCommunication(INVALID_HANDLE_VALUE), FSequenceur(ASequenceur), FTampon(TailleTamponOuvertureCanal) {}

void TParamOuvertureCanal::Terminer(DWORD ACodeErreur, DWORD) { FSequenceur->TerminerOuverture(this, ACodeErreur); }

void TParamOuverturesDifferees::Terminer(DWORD, DWORD) { FSequenceur->TerminerOuverturesDifferees(this); }

TParamReadFile::TParamReadFile(TSequenceurCommunication* ASequenceur, HANDLE ACanal, TTamponReception ATampon,
                               uint32_t ATaille)
    : TParamCommunication(ACanal), FSequenceur(ASequenceur), FTampon(std::move(ATampon)), FTailleLecture(ATaille) {}

void TParamReadFile::Terminer(DWORD ACodeErreur, DWORD ANbOctets) {
  FSequenceur->TerminerLecture(this, ACodeErreur, ANbOctets);
}

TParamWriteFile::TParamWriteFile(TSequenceurCommunication* ASequenceur, HANDLE ACanal, TBytes ADonnees,
                                 uint32_t AIdEchange, bool AEncapsuler)
    : TParamCommunication(ACanal), FSequenceur(ASequenceur), FDonnees(std::move(ADonnees)), FIdEchange(AIdEchange) {
  if (AEncapsuler) {
    EcrireEnteteTrame(FDonnees.size(), FEntete);
    FTailleEntete = TailleEnteteTrame;
  }
  // Matched by the destructor, so the counter follows the life of the object whatever way the
  // write ends.
  FSequenceur->FEcrituresEnCours.fetch_add(1, std::memory_order_acq_rel);
}

// Ended, cancelled or dropped with the sequencer: no longer in flight.
TParamWriteFile::~TParamWriteFile() { FSequenceur->FEcrituresEnCours.fetch_sub(1, std::memory_order_acq_rel); }

void TParamWriteFile::Terminer(DWORD ACodeErreur, DWORD) { FSequenceur->TerminerEcriture(this, ACodeErreur); }

// ---------------------------------------------------------------------------
// Sequencer

TSequenceurCommunication::TSequenceurCommunication(RefPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                   RefPtr<IAbonneSequenceurCommunication> AAbonne,
                                                   bool AEncapsulerMessagesEnModeFlux)
    : FAbonne(std::move(AAbonne)),
      FPointDAttache(std::move(APointDAttache)),
      FEncapsulerMessages(AEncapsulerMessagesEnModeFlux) {
  if (FPointDAttache->GetVerrouille()) {
    FPointDAttache = nullptr;  // not ours: the destructor must not release it
    throw Exception(LoadResString(SAccesCanauxPlusieursThreads));
  }
  // Marks the attachment point as taken: a second sequencer on it raises, until the destructor
  // clears the mark.
  FPointDAttache->SetVerrouille(true);
}

TSequenceurCommunication::~TSequenceurCommunication() {
  if (FPointDAttache) FPointDAttache->SetVerrouille(false);
}

bool TSequenceurCommunication::ContientCanal(HANDLE ACanal) const {
  return std::find(FCanaux.begin(), FCanaux.end(), ACanal) != FCanaux.end();
}

void TSequenceurCommunication::Initialiser() {
  if (DWORD code = FPointDAttache->Initialiser(FPortTerminaison); code != 0) {
    FAbonne->TraiterErreur(INVALID_HANDLE_VALUE, FormaterErreurWindowsRes(SCommunicationImpossible, code));
    return;
  }
  // Two openings run together, so one can wait for a client while the other is being handled.
  // TerminerOuverture replaces each one that yields a channel.
  DemarrerOuvertureCanal();
  DemarrerOuvertureCanal();
  FAbonne->TraiterFinInitialisation();
}

void TSequenceurCommunication::Finaliser() {
  // Set before anything is closed, so that an opening that ends meanwhile is not replaced.
  FArretDemande = true;
  AnnulerOuverturesDifferees();
  try {
    FermerTout(true);
  } catch (...) {
    // The attachment point is finalised even when closing raises; the exception then goes on.
    if (DWORD code = FPointDAttache->Finaliser(); code != 0)
      FAbonne->TraiterErreur(INVALID_HANDLE_VALUE, FormaterErreurWindowsRes(SCommunicationMalTerminee, code));
    throw;
  }
  if (DWORD code = FPointDAttache->Finaliser(); code != 0)
    FAbonne->TraiterErreur(INVALID_HANDLE_VALUE, FormaterErreurWindowsRes(SCommunicationMalTerminee, code));
}

void TSequenceurCommunication::DemarrerOuvertureCanal() {
  auto* param = new TParamOuvertureCanal(this);
  // Registered before the start, so that the operation is already known when it completes.
  AjouterParamOperation(param);
  HANDLE canal = INVALID_HANDLE_VALUE;
  param->FCodeDebut = FPointDAttache->OuvrirCanal(FPortTerminaison, param->PtrOverlapped(), param->FTampon.data(), canal);
  // Listed even if the start failed: FCodeDebut keeps the error, and TerminerOuverture later
  // closes the channel.
  if (canal != INVALID_HANDLE_VALUE) {
    param->FCanal = canal;
    FCanaux.push_back(canal);
  }
}

void TSequenceurCommunication::TerminerOuverture(TParamOuvertureCanal* AParam, DWORD ACodeErreur) {
  const HANDLE canal = AParam->Canal();
  if (ACodeErreur != 0) {
    FAbonne->TraiterErreur(INVALID_HANDLE_VALUE, FormaterErreurWindowsRes(SErreurConnexion, ACodeErreur));
    if (canal != INVALID_HANDLE_VALUE) Fermer(canal, true);
    RemplacerOuvertureEchouee();
    return;
  }
  // Success without a channel means the attachment point has no more to open, as for a client's
  // second call. Replacing it would repeat forever.
  if (canal == INVALID_HANDLE_VALUE) return;
  // A success ends the series: the next failure is again replaced at once, and the delay starts
  // again from its first value.
  FEchecsOuvertureConsecutifs = 0;
  FDelaiRemplacement = 0;
  // Started before validation, which may take time or refuse the peer, so that the next client
  // finds an opening waiting.
  if (!FArretDemande) DemarrerOuvertureCanal();
  String nom;
  if (FPointDAttache->ValiderOuvertureCanal(canal, nom)) {
    FAbonne->TraiterOuvertureCanal(canal, nom);
    // The subscriber may have closed the channel while being told of it; reading would then use a
    // closed handle.
    if (ContientCanal(canal)) DemarrerLecture(canal, TTamponReception(), TailleLectureCanal);
  } else {
    // Bypasses Fermer: the channel was never announced, so the subscriber must not be told that it
    // closed.
    FCanaux.erase(std::find(FCanaux.begin(), FCanaux.end(), canal));
    FPointDAttache->FermerCanal(canal);
  }
}

void TSequenceurCommunication::RemplacerOuvertureEchouee() {
  if (FArretDemande) return;
  // Stops at the maximum, as wrapping to 0 would make a long series look new.
  if (FEchecsOuvertureConsecutifs < UINT32_MAX) ++FEchecsOuvertureConsecutifs;
  if (FEchecsOuvertureConsecutifs == 1) {
    // A start that fails at once completes in a later turn of the loop, so
    // this never recurses; a second failure in a row waits.
    DemarrerOuvertureCanal();
    return;
  }
  if (!FOuverturesDifferees) {
    const TypeDelaisRemplacementOuverture delais = DelaisRemplacementOuverture();
    // With Premier at 100 and Max at 1000, successive delays are 100, 200, 400, 800 and 1000. The
    // outer max keeps Premier when Max is smaller.
    FDelaiRemplacement = FDelaiRemplacement == 0
                             ? delais.Premier
                             : std::max(delais.Premier, std::min(2 * FDelaiRemplacement, delais.Max));
    FOuverturesDifferees = new TParamOuverturesDifferees(this);
    AjouterParamEcheance(FOuverturesDifferees, FDelaiRemplacement);
  }
  // Failures that come during the wait share its delay and only add to the number, so that as many
  // openings start again as failed.
  ++FOuverturesDifferees->FNombre;
}

void TSequenceurCommunication::TerminerOuverturesDifferees(TParamOuverturesDifferees* AParam) {
  // Forgotten first, so that a new failure creates another wait instead of adding to this finished
  // one.
  if (AParam == FOuverturesDifferees) FOuverturesDifferees = nullptr;
  if (FArretDemande) return;
  for (uint32_t i = 0; i < AParam->FNombre; ++i) DemarrerOuvertureCanal();
}

void TSequenceurCommunication::AnnulerOuverturesDifferees() {
  if (!FOuverturesDifferees) return;
  // Taken out of the loop's operations before it is deleted, so that the loop keeps no pointer to
  // it.
  EnleverParamOperation(FOuverturesDifferees);
  delete std::exchange(FOuverturesDifferees, nullptr);
}

void TSequenceurCommunication::DemarrerLecture(HANDLE ACanal, TTamponReception ATampon, uint32_t ATaille,
                                               size_t ACapaciteUtile) {
  // When the memory ceiling refuses the room, the channel is closed: without a read in progress it
  // could receive nothing more.
  if (!ATampon.Reserver(ATaille, ACapaciteUtile)) {
    SignalerErreur(ACanal, LoadResString(SReceptionTropVolumineuse), true);
    return;
  }
  auto* param = new TParamReadFile(this, ACanal, std::move(ATampon), ATaille);
  AjouterParamOperation(param);
  param->FCodeDebut =
      ReadFile(ACanal, param->FTampon.Fin(), ATaille, nullptr, param->PtrOverlapped()) ? 0 : GetLastError();
}

void TSequenceurCommunication::TerminerLecture(TParamReadFile* AParam, DWORD ACodeErreur, DWORD ANbOctets) {
  const HANDLE canal = AParam->Canal();
  // An empty read or a broken pipe is the normal end of a channel: it is closed without an error.
  if ((ACodeErreur == 0 && ANbOctets == 0) || ACodeErreur == ERROR_BROKEN_PIPE ||
      ACodeErreur == ERROR_PIPE_NOT_CONNECTED) {
    Fermer(canal, true);
    return;
  }
  // ERROR_MORE_DATA is not a failure: the read was filled and the pipe message goes on.
  if (ACodeErreur != 0 && ACodeErreur != ERROR_MORE_DATA) {
    SignalerErreur(canal, FormaterErreurWindowsRes(SErreurLecture, ACodeErreur), true);
    return;
  }
  // Checked before Ajouter, which would otherwise count bytes beyond the room reserved for this
  // read.
  if (ANbOctets > AParam->FTailleLecture) {
    SignalerErreur(canal, LoadResString(SNbOctetsRecusIncorrect), true);
    return;
  }
  TTamponReception tampon = std::move(AParam->FTampon);
  // ERROR_MORE_DATA means that the read was filled, so its full size is counted rather than
  // ANbOctets.
  tampon.Ajouter(ACodeErreur == ERROR_MORE_DATA ? AParam->FTailleLecture : ANbOctets);
  if (!FEncapsulerMessages) {
    if (ACodeErreur == ERROR_MORE_DATA) {
      // A long pipe message: reads grow with what has come, within bounds.
      const size_t pas = std::clamp<size_t>(tampon.Taille() / TailleLectureCanal * TailleLectureCanal,
                                            TailleLectureCanal, TailleMaxLectureCanal);
      // With 3.5 times TailleLectureCanal received, the next read asks for 3 times that size,
      // within the maximum. Nothing is delivered until the message is whole.
      DemarrerLecture(canal, std::move(tampon), static_cast<uint32_t>(pas));
      return;
    }
    TBytes message(tampon.Donnees(), tampon.Donnees() + tampon.Taille());
    // Emptied but not freed: the message is a copy, and the same memory serves the next read.
    tampon.Retirer(tampon.Taille());
    FAbonne->TraiterReceptionDonnees(canal, message);
    if (ContientCanal(canal)) DemarrerLecture(canal, std::move(tampon), TailleLectureCanal);
    return;
  }
  // Whole frames are delivered in order; the rest waits for the next read.
  size_t debut = 0;
  TypeTrameLue trame;
  // One read can hold several frames. The channel is tested at each turn because the subscriber
  // may close it on any message, and the remaining frames must then not be delivered.
  while (ContientCanal(canal)) {
    trame = AnalyserTrame(tampon.Donnees() + debut, tampon.Taille() - debut);
    if (trame.EnteteIncorrect) {
      SignalerErreur(canal, LoadResString(SEnteteMessageIncorrect), true);
      return;
    }
    if (!trame.Complete) break;
    const uint8_t* charge = tampon.Donnees() + debut + TailleEnteteTrame;
    TBytes message(charge, charge + (trame.TailleTrame - TailleEnteteTrame));
    // Only the offset advances; the single Retirer after the loop moves the remainder once instead
    // of once per frame.
    debut += trame.TailleTrame;
    FAbonne->TraiterReceptionDonnees(canal, message);
  }
  if (!ContientCanal(canal)) return;
  tampon.Retirer(debut);
  // trame now describes the incomplete frame at the front. Its size, when known, caps the growth
  // of the buffer; otherwise SIZE_MAX leaves doubling free.
  const size_t capaciteUtile = trame.TailleTrame ? trame.TailleTrame : SIZE_MAX;
  // Computed after Retirer, so that the bytes held are counted from the start of that frame.
  const uint32_t taille = TailleLectureTrame(trame, tampon.Taille());
  DemarrerLecture(canal, std::move(tampon), taille, capaciteUtile);
}

void TSequenceurCommunication::DemanderEnvoiDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange) {
  // A closed channel is reported to the subscriber, not raised, and the data is dropped.
  if (!ContientCanal(ACanal)) {
    FAbonne->TraiterErreur(ACanal, LoadResString(SAccesCanalCommunicationFerme));
    return;
  }
  // The header and the payload go out gathered in one write: the payload is
  // neither moved nor copied.
  auto* param = new TParamWriteFile(this, ACanal, std::move(ADonnees), AIdEchange, FEncapsulerMessages);
  AjouterParamOperation(param);
  // The header and the payload both belong to param, so they stay valid while the write is
  // pending.
  param->FCodeDebut = WriteFileGather(ACanal, param->FEntete, param->FTailleEntete, param->PtrDonnees(),
                                      param->TailleDonnees(), nullptr, param->PtrOverlapped())
                          ? 0
                          : GetLastError();
}

void TSequenceurCommunication::TerminerEcriture(TParamWriteFile* AParam, DWORD ACodeErreur) {
  if (ACodeErreur != 0) {
    // An invalid handle is reported without closing the channel; any other write error also closes
    // it.
    SignalerErreur(AParam->Canal(), FormaterErreurWindowsRes(SErreurEcriture, ACodeErreur),
                   ACodeErreur != ERROR_INVALID_HANDLE);
    return;
  }
  // An exchange id of 0 means that the sender wants no notice of the end of the write.
  if (AParam->FIdEchange != 0) FAbonne->TraiterEnvoiDonnees(AParam->Canal(), AParam->FIdEchange);
}

void TSequenceurCommunication::DemanderDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre) {
  FAbonne->TraiterDiffusionParametre(ACanal, std::move(AParametre));
}

void TSequenceurCommunication::DemanderFermetureCanal(HANDLE ACanal, const String& ARaison) {
  SignalerErreur(ACanal, ARaison, true);
}

void TSequenceurCommunication::DemanderArret(bool AForcerFermeture) {
  // The replacements that wait would keep the loop alive until their delay.
  FArretDemande = true;
  AnnulerOuverturesDifferees();
  // Without forcing, channels whose operations forbid closing stay open.
  FermerTout(AForcerFermeture);
}

void TSequenceurCommunication::SignalerErreur(HANDLE ACanal, const String& AErreur, bool AFermer) {
  // Reported before closing, so that the subscriber knows the reason when TraiterFermetureCanal
  // arrives.
  FAbonne->TraiterErreur(ACanal, AErreur);
  if (AFermer) Fermer(ACanal, true);
}

void TSequenceurCommunication::Fermer(HANDLE ACanal, bool AForcer) {
  std::vector<TParamCommunication*> operations;
  for (auto& [ptr, param] : FDicParamOperations) {
    // Operations of another kind have no channel to compare and are passed over.
    auto* communication = dynamic_cast<TParamCommunication*>(param);
    if (communication && communication->Canal() == ACanal) operations.push_back(communication);
  }
  // One operation that objects is enough to leave the channel wholly untouched.
  if (!AForcer)
    for (auto* operation : operations)
      if (operation->EmpecheFermetureCanal()) return;
  auto it = std::find(FCanaux.begin(), FCanaux.end(), ACanal);
  if (it == FCanaux.end()) {
    FAbonne->TraiterErreur(ACanal, LoadResString(SAccesCanalCommunicationFerme));
    return;
  }
  // Removed before the subscriber is called: should it ask to close the channel again, that call
  // finds it gone and the handle is not closed twice.
  FCanaux.erase(it);
  FAbonne->TraiterFermetureCanal(ACanal);
  if (!CancelIo(ACanal))
    FAbonne->TraiterErreur(ACanal, FormaterDerniereErreurWindowsRes(SErreurInterneAppelSysteme, u"CancelIo"));
  // Only marked, not deleted: the system may use their buffers until the cancelled operations
  // complete.
  for (auto* operation : operations) operation->FOperationAnnulee = true;
  if (DWORD code = FPointDAttache->FermerCanal(ACanal); code != 0)
    FAbonne->TraiterErreur(ACanal, FormaterErreurWindowsRes(SErreurDeconnexion, code));
}

void TSequenceurCommunication::FermerTout(bool AForcer) {
  // A copy, because Fermer erases from FCanaux. The newest channels close first, and each is
  // looked up again since a call to the subscriber may have closed it already.
  const std::vector<HANDLE> canaux = FCanaux;
  for (auto it = canaux.rbegin(); it != canaux.rend(); ++it)
    if (ContientCanal(*it)) Fermer(*it, AForcer);
}

void TSequenceurCommunication::TraiterOverlappedInconnu(OVERLAPPED*, DWORD, DWORD) {
  // Only traced: with no known operation behind it, the pointer is not used.
  FAbonne->TraiterTrace(LoadResString(SSignalementOverlappedInattendu));
}
