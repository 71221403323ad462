/*
 * Turns commands into bytes and plays received streams of them, keeping their order when a stream
 * cannot run at once. The calls that play lead to Jouer, which empties two queues through
 * JouerFile around the received stream; JouerFlux then plays a single stream, command by command.
 * FMajVerrouillee and FEnLecture decide whether a new stream runs or waits. Jouer absorbs a
 * refusal under a transaction and queues what has not run, while other failures go on to the
 * caller.
 */
#include "database/commands/LectureEcritureCommandesModifications.h"

#include "communication/remote/InvocateurMultiple.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

// Frees what a formatter read, whatever happens.
class TCommandeLue {
 public:
  explicit TCommandeLue(TCommandeModification* commande) : FCommande(commande) {}
  // A copy would free the same command a second time.
  TCommandeLue(const TCommandeLue&) = delete;
  TCommandeLue& operator=(const TCommandeLue&) = delete;
  ~TCommandeLue() {
    if (FCommande) LibererObjetLu(FCommande);
  }

 private:
  TCommandeModification* FCommande;
};

TNetFormatter* CreerNetFormatter(IListeNetFormatterClass* liste, TBinaryFormatter* formateur,
                                 IContexteSerialisation* contexte) {
  // A null list gives a null class, so the test below also covers the uses of liste after it.
  TNetFormatterClass classe = liste ? liste->FormatterClassCourante() : nullptr;
  if (!classe) throw Exception(SAucuneClasseFormateurCommandes);
  TNetFormatter* net = classe->CreerSurFormateur(formateur->CommeIFormatter(), liste->Translateur(), liste->ObjetSource());
  net->SetContexteSerialisation(contexte);
  return net;
}

}  // namespace

TLectureEcritureCommandesModifications::TLectureEcritureCommandesModifications(
    RefPtr<IListeNetFormatterClass> AListeNetFormatterClass, RefPtr<IContexteSerialisation> AContexteSerialisation)
    : FListeNetFormatterClass(std::move(AListeNetFormatterClass)),
      FContexteSerialisation(std::move(AContexteSerialisation)),
      FStreamTravail(new TFluxMemoire()),
      FFormatter(NewObject<TBinaryFormatter>(TEncoding::UTF8(), FStreamTravail, true)),
      FNetFormatter(nullptr),
      FStreamEcriture(new TFluxMemoire()),
      FFormatterEcriture(NewObject<TBinaryFormatter>(TEncoding::UTF8(), FStreamEcriture, true)),
      FNetFormatterEcriture(nullptr) {
  try {
    FNetFormatter = CreerNetFormatter(FListeNetFormatterClass.get(), FFormatter, FContexteSerialisation.get());
    FNetFormatterEcriture =
        CreerNetFormatter(FListeNetFormatterClass.get(), FFormatterEcriture, FContexteSerialisation.get());
  } catch (...) {
    // The destructor does not run for a constructor that throws, so what exists is freed here, the
    // net formatter before the formatter it was built on. FNetFormatterEcriture is created last,
    // so it is still null on this path.
    if (FNetFormatter) FNetFormatter->Free();
    FFormatterEcriture->Free();
    FFormatter->Free();
    throw;
  }
}

TLectureEcritureCommandesModifications::~TLectureEcritureCommandesModifications() {
  FNetFormatterEcriture->Free();
  FNetFormatter->Free();
  FFormatterEcriture->Free();
  FFormatter->Free();
}

TypeCommandeSerialisee TLectureEcritureCommandesModifications::SerialiserCommande(TCommandeModification* ACommande) {
  // Empties the writing stream on every way out, exceptions included, so that half a frame does
  // not stay behind after a failed write.
  struct TVider {
    TFluxMemoire* Flux;
    ~TVider() { Flux->Clear(); }
  } vider{FStreamEcriture};
  FStreamEcriture->Clear();
  RefPtr<IResultat> r = FNetFormatterEcriture->EcrireCommande(ACommande);
  if (r && r->EstErreur()) LeverExceptionResultat(r.get());
  TypeCommandeSerialisee resultat;
  resultat.Flux = FStreamEcriture->Octets();
  resultat.Actions = ACommande->Actions();
  return resultat;
}

void TLectureEcritureCommandesModifications::Notifier(TGestionnaireInvocateursMultiples* AAbonnes, bool AAvant,
                                                      bool AEstEmetteur) {
  if (!AAbonnes) return;
  try {
    RefPtr<TObjInvocateurMultipleInterface> invocateur =
        AAbonnes->TrouverInvocateurService(IAbonneExecutionCommandesSurClient::IID);
    if (!invocateur) {
      RecenserInterfaceDistante<IAbonneExecutionCommandesSurClient>();
      RefPtr<IInfoServiceInvocable> description(
          TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneExecutionCommandesSurClient>::TypeInterface())
              .get());
      invocateur = AAbonnes->GetInvocateurService(description);
    }
    RefPtr<IAbonneExecutionCommandesSurClient> diffuseur = invocateur->Diffuseur<IAbonneExecutionCommandesSurClient>();
    if (AAvant)
      diffuseur->SurAvantExecutionCommandes(AEstEmetteur);
    else
      diffuseur->SurApresExecutionCommandes(AEstEmetteur);
  } catch (const std::exception&) {
    // The subscribers' failures do not concern the commands.
  }
}

void TLectureEcritureCommandesModifications::JouerFlux(const TBytes& AFlux, TGestionnaireInvocateursMultiples* AAbonnes,
                                                       bool AEstEmetteur, bool ASansNotifications, TBytes& AReste) {
  Notifier(AAbonnes, true, AEstEmetteur);
  const auto terminer = [&] {
    FStreamTravail->Clear();
    // The flag drops before the subscribers are told, so a stream that one of them hands to
    // LireCommandes at that moment is played instead of queued, unless updates are held back.
    FEnLecture = false;
    Notifier(AAbonnes, false, AEstEmetteur);
  };
  FEnLecture = true;
  try {
    FStreamTravail->Clear();
    FStreamTravail->WriteBuffer(AFlux.data(), static_cast<int64_t>(AFlux.size()));
    FStreamTravail->SetPosition(0);
    for (;;) {
      // Taken before the frame is read, so that a refused command is part of the rest. With frames
      // of 40, 30 and 50 bytes and the second refused, debut is 40 and AReste gets the last 80
      // bytes. They come from AFlux because terminer clears the working stream.
      const int64_t debut = FStreamTravail->Position();
      if (!FNetFormatter->ProchaineEstCommande()) break;
      TCommandeModification* commande = nullptr;
      RefPtr<IResultat> lu = FNetFormatter->LireCommande(commande);
      // Set up before the result is tested, so that a command delivered along with an error is
      // freed too.
      TCommandeLue garde(commande);
      if (lu && lu->EstErreur()) LeverExceptionResultat(lu.get());
      if (!commande) break;
      // The command is skipped only after it has been read, since reading it is what moves the
      // stream on to the next frame.
      if (ASansNotifications && QueryRef<ICommandeNotification>(commande->InterfaceDeBase())) continue;
      try {
        commande->ExecuterCommande();
      } catch (const EExceptionTraitementCommandeSousTransaction&) {
        // The commands before this one ran: the stream waits from this one on.
        AReste.assign(AFlux.begin() + debut, AFlux.end());
        throw;
      }
    }
  } catch (...) {
    // Without this, FEnLecture would stay true after a failure and LireCommandes would queue each
    // later stream without playing it.
    terminer();
    throw;
  }
  terminer();
}

void TLectureEcritureCommandesModifications::JouerFile(TypeFile& AFile, TGestionnaireInvocateursMultiples* AAbonnes) {
  while (!AFile.empty()) {
    // Taken out of the queue before it plays, since its commands may change the queue. A failure
    // other than a transaction refusal therefore drops the stream.
    TypeFluxEnAttente flux = std::move(AFile.front());
    AFile.pop_front();
    TBytes reste;
    try {
      JouerFlux(flux.Octets, AAbonnes, false, flux.SansNotifications, reste);
    } catch (const EExceptionTraitementCommandeSousTransaction&) {
      AFile.push_front({std::move(reste), flux.SansNotifications});
      throw;
    }
  }
}

void TLectureEcritureCommandesModifications::Jouer(const TBytes* ARecu, TGestionnaireInvocateursMultiples* AAbonnes,
                                                   bool AEstEmetteur) {
  // Tells the refusal handler how far things got. In phases 1 and 2 JouerFile has already put the
  // refused stream back, so only the received one is left to queue. In phase 3 the unplayed rest
  // goes to the transaction queue, which plays first next time. In phase 4 the received stream has
  // run whole. With A deferred, B waiting and C received, a refusal in A leaves the rest of A,
  // then B, then C.
  int phase = 0;
  TBytes reste;
  try {
    phase = 1;
    JouerFile(FBufferCommandesNonJoueesCarTransaction, AAbonnes);
    if (FMajVerrouillee) {
      // Held back by a command meanwhile: the received stream waits its turn.
      if (ARecu) FBufferCommandes.push_back({*ARecu, false});
      return;
    }
    phase = 2;
    JouerFile(FBufferCommandes, AAbonnes);
    if (!ARecu) return;
    phase = 3;
    JouerFlux(*ARecu, AAbonnes, AEstEmetteur, false, reste);
    phase = 4;
    // Plays the streams that LireCommandes queued while the received one was running, unless one
    // of its commands has held updates back.
    if (!FMajVerrouillee) JouerFile(FBufferCommandes, AAbonnes);
  } catch (const EExceptionTraitementCommandeSousTransaction&) {
    // Nothing is lost and nothing runs twice: what waits keeps its order.
    if (phase == 3)
      FBufferCommandesNonJoueesCarTransaction.push_back({std::move(reste), false});
    else if (phase < 3 && ARecu)
      FBufferCommandes.push_back({*ARecu, false});
  } catch (const EExceptionArretClientNecessaire&) {
    // Already the exception that stops the client: passed on as it is, so that no handler below
    // wraps it again.
    throw;
  } catch (const Exception& e) {
    throw EExceptionArretClientNecessaire(ErreurDeMessage(e.Message()));
  } catch (const std::exception& e) {
    throw EExceptionArretClientNecessaire(ErreurDeMessage(FromUtf8(e.what())));
  }
}

void TLectureEcritureCommandesModifications::LireCommandes(const TBytes& AFlux, TGestionnaireInvocateursMultiples* AAbonnes,
                                                           bool AEstEmetteur) {
  if (FMajVerrouillee || FEnLecture) {
    // The second value is SansNotifications: true when updates are held back, false when the
    // stream only arrived during another one. AEstEmetteur is not kept, so JouerFile later plays
    // the stream with false.
    FBufferCommandes.push_back({AFlux, FMajVerrouillee});
    return;
  }
  Jouer(&AFlux, AAbonnes, AEstEmetteur);
}

void TLectureEcritureCommandesModifications::DeverrouillerMAJ(TGestionnaireInvocateursMultiples* AAbonnes) {
  // Must come before Jouer, which stops after the transaction queue while the flag is set.
  FMajVerrouillee = false;
  // From inside a stream being played, that stream's end plays them.
  if (FEnLecture) return;
  Jouer(nullptr, AAbonnes, false);
}

void TLectureEcritureCommandesModifications::ExecuterCommandesNonTraiteesCarTransaction(
    TGestionnaireInvocateursMultiples* AAbonnes) {
  // A nested play would clear the working stream under the command being run. The deferred streams
  // stay queued for a later call.
  if (FEnLecture) return;
  Jouer(nullptr, AAbonnes, false);
}
