/*
 * Keeps one base in a file: reads its blocks and replays the commands that follow them, rewrites
 * it whole, appends commands, and copies, exports or archives it. The formatters work through
 * whatever stream FFichierReseau holds, so a read of a disk file and a full write put a memory
 * stream there for the time of the work, then restore the file or its replacement before returning
 * or throwing. FFinDonneesValides links these paths: a read or a write sets where complete data
 * ends, and the next append starts there, with -1 meaning not known. Errors of single blocks and
 * commands gather in a result, while failures that stop the work are thrown.
 */
#include "database/basefiles/FichierNetBase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "communication/channels/FichierReseau.h"
#include "database/basefiles/NetDatabaseFormatter.h"
#include "database/commands/CommandesModifications.h"
#include "database/commands/NetFormatter.h"
#include "database/persistence/ExceptionsBase.h"
#include "database/persistence/NetXi.h"
#include "foundation/system/I_Progression.h"
#include "foundation/system/NVFile.h"
#include "foundation/texts/Flux.h"
#include "platform/core/WinError.h"
#include "serialisation/documents/EcritureFichierSure.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace fs = std::filesystem;

namespace {

// The name goes in as UTF-16, which std::filesystem converts to the platform's own path encoding.
fs::path CheminFichierNetBase(const String& nom) { return fs::path(std::u16string(nom)); }

// The name without its extension (ExtensionNomFichier's).
String SansExtension(const String& nom) {
  const String extension = ExtensionNomFichier(nom);
  return nom.substr(0, nom.size() - extension.size());
}

// Copies `nombre` bytes from the source's position to the destination's, by
// blocks of 1 MiB; answers the count copied.
int64_t CopierParBlocs(TStream& source, TStream& destination, int64_t nombre) {
  // The buffer is no larger than the copy needs: 300 bytes take 300, while 2.5 MiB take a 1 MiB
  // buffer and, with full reads, three passes, the last of half a MiB.
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min(nombre, TFichierNetBase::kTailleBlocCopie)));
  int64_t copies = 0;
  while (copies < nombre) {
    const int64_t lus = source.Read(tampon.data(), std::min<int64_t>(nombre - copies, static_cast<int64_t>(tampon.size())));
    // A source that ends early stops the loop; the caller learns of it only by comparing the count
    // with what was asked.
    if (lus <= 0) break;
    const int64_t ecrits = destination.Write(tampon.data(), lus);
    copies += ecrits;
    // After a short write the source is already ahead of the destination, so going on would leave
    // a hole in the copy.
    if (ecrits != lus) break;
  }
  return copies;
}

// The whole stream from its start into the destination at its position.
void CopierTout(TStream& source, TStream& destination) {
  // The size is taken once, beforehand, and a copy of any other length is an error. The source is
  // left at its end, so a caller that needs its position must save it first.
  const int64_t taille = source.Size();
  source.SetPosition(0);
  if (CopierParBlocs(source, destination, taille) != taille)
    throw EExceptionEcritureFichierPhysique(ErreurDeMessage(LoadResString(STailleEcriteNonValide)));
}

// The whole memory stream into the destination at its position, straight
// from its buffer; the source ends at its end, as after CopierTout.
void EcrireToutDepuisMemoire(TFluxMemoire& source, TStream& destination) {
  // Empty content writes nothing and succeeds.
  const int64_t taille = source.TailleDirecte();
  if (taille > 0 && destination.Write(source.Memory(), taille) != taille)
    throw EExceptionEcritureFichierPhysique(ErreurDeMessage(LoadResString(STailleEcriteNonValide)));
  source.SetPosition(taille);
}

// `nombre` bytes from the source's position straight into the memory
// stream's buffer at its position (as many as the source gives).
void LireDansMemoire(TStream& source, TFluxMemoire& destination, int64_t nombre) {
  // Room for the full count is claimed before the read, so a short read has to give back the rest.
  // With 100 bytes asked of a source that gives 60, an empty destination ends with size 60 and
  // position 60; one that already held 80 bytes and stood at 0 keeps its size of 80.
  if (nombre <= 0) return;
  const int64_t debut = destination.PositionDirecte();
  const int64_t tailleAvant = destination.TailleDirecte();
  uint8_t* place = destination.EspaceEcriture(static_cast<size_t>(nombre));
  // A negative count from a failed read is taken as 0, so the sizes computed below stay valid.
  const int64_t lus = std::max<int64_t>(source.Read(place, nombre), 0);
  if (lus < nombre) {
    destination.SetSize(std::max(tailleAvant, debut + lus));
    destination.SetPosition(debut + lus);
  }
}

// Null both when there is no stream and when the stream is not a disk file, such as a memory
// stream. Callers use it to decide whether there is a descriptor to sync or to examine.
TFileStream* FluxFichier(TFichierReseau* fichier) {
  return fichier ? dynamic_cast<TFileStream*>(fichier->Flux()) : nullptr;
}

// A result carried by the exception is kept whole, with its nested results; only an exception
// without one, or with a null one, is reduced to its message.
RefPtr<IResultat> ErreurDe(const std::exception& e) {
  if (const auto* avecResultat = dynamic_cast<const EResultat*>(&e))
    if (avecResultat->Resultat()) return avecResultat->Resultat();
  return ErreurDeMessage(FromUtf8(e.what()));
}

// Adds what ended a step under the title, unless the exception already
// carries the accumulated result itself (a step raised it with that result).
void AjouterErreurDe(const std::exception& e, RefPtr<IResultat>& resultat, StringView titre) {
  RefPtr<IResultat> r = ErreurDe(e);
  // The comparison is by identity. LireDonnees throws with the very result that Lire is filling,
  // and adding it again would make that result its own child.
  if (r.get() != resultat.get()) AjouterSousResultat(r, resultat, titre);
}

// Frees a command read, whatever happens.
class TCommandeLueFichier {
 public:
  explicit TCommandeLueFichier(TCommandeModification* commande) : FCommande(commande) {}
  // Two guards on one command would free it twice, so copying is forbidden.
  TCommandeLueFichier(const TCommandeLueFichier&) = delete;
  TCommandeLueFichier& operator=(const TCommandeLueFichier&) = delete;
  ~TCommandeLueFichier() {
    if (FCommande) LibererObjetLu(FCommande);
  }

 private:
  TCommandeModification* FCommande;
};

}  // namespace

// The list of formatter classes and the context are taken from the base once, here. A null base
// leaves both unset, and neither reading nor writing can then find a formatter class until a list
// is given.
TFichierNetBase::TFichierNetBase(TNetBase* ABase, String AExtension)
    : TAvecInterfaces(true), FExtension(std::move(AExtension)), FBase(ABase) {
  if (ABase) {
    FListeNetFormatterClass = ABase->GetListeFormatterClass();
    FContexteSerialisation = ABase->GetContexteSerialisation();
  }
}

// The blocks are not owned and may outlive this object: without the unsubscription, a block
// destroyed later would call a method of a freed object.
TFichierNetBase::~TFichierNetBase() {
  LibererFormateurs();
  for (TCustomNetDonnee* d : FNetDonnees)
    d->EvenementDestruction()->Desabonner(TOnDeleteCustomNetDonnee(this, &TFichierNetBase::SurLiberationNetDonnee));
}

void TFichierNetBase::LibererFormateurs() {
  if (FFormateurLecture) {
    // The member is cleared before Free, so code run during the destruction does not find a dying
    // formatter there, and a second call has nothing to free.
    TNetFormatter* f = FFormateurLecture;
    FFormateurLecture = nullptr;
    f->Free();
  }
  if (FFormateurEcriture) {
    TNetFormatter* f = FFormateurEcriture;
    FFormateurEcriture = nullptr;
    f->Free();
  }
}

// ---------------------------------------------------------------------------
// Partial sending

void TFichierNetBase::DebutEnvoiPartiel() {
  // The walk is over a copy of the list, so a block added during one of these calls does not
  // invalidate the iteration.
  for (TCustomNetDonnee* d : std::vector<TCustomNetDonnee*>(FNetDonnees)) d->SetEnvoiPartiel(true);
}

void TFichierNetBase::FinEnvoiPartiel() {
  for (TCustomNetDonnee* d : std::vector<TCustomNetDonnee*>(FNetDonnees)) d->SetEnvoiPartiel(false);
}

// Only a change of value reaches the blocks: setting true twice tells them once.
void TFichierNetBase::SetEnvoiPartiel(bool AValeur) {
  if (AValeur == FEnvoiPartiel) return;
  FEnvoiPartiel = AValeur;
  if (AValeur)
    DebutEnvoiPartiel();
  else
    FinEnvoiPartiel();
}

// ---------------------------------------------------------------------------
// Name and state

void TFichierNetBase::SetExtension(const String& AExtension) {
  // Only the name in memory changes; the file on disk is not renamed and a stream already open
  // stays as it is. An empty name stays empty, as it would otherwise become a bare extension.
  FExtension = AExtension;
  if (!FNomFichier.empty()) FNomFichier = SansExtension(FNomFichier) + FExtension;
}

// The name kept always ends with FExtension: the given name's own extension is replaced by it, or
// first becomes it when APrendreExtension is set and the name has one. An empty name is ignored
// without error, and a refused one leaves the current name unchanged.
RefPtr<IResultat> TFichierNetBase::SetNomFichier(const String& ANomFichier, bool APrendreExtension) {
  if (ANomFichier.empty()) return nullptr;
  const char16_t dernier = ANomFichier.back();
  // A final separator names a folder, and an embedded null character would cut the path short in
  // system calls.
  if (dernier == u'/' || dernier == u'\\' || ANomFichier.find(u'\0') != String::npos)
    return ErreurDeMessage(Format(SNomFichierIncorrect, ANomFichier));
  const String extension = ExtensionNomFichier(ANomFichier);
  if (APrendreExtension && !extension.empty()) FExtension = extension;
  FNomFichier = SansExtension(ANomFichier) + FExtension;
  return nullptr;
}

// A stream can be present and yet no longer accessible, which is why VerifierOuverture closes
// before it reopens.
bool TFichierNetBase::EstOuvert() { return FFichierReseau && FFichierReseau->FichierAccessible(); }

// Only a regular file counts, so a folder of that name gives false. Errors of the file system also
// give false rather than an exception.
bool TFichierNetBase::Existe() {
  std::error_code erreur;
  return !FNomFichier.empty() && fs::is_regular_file(CheminFichierNetBase(FNomFichier), erreur);
}

// A file already absent counts as removed.
bool TFichierNetBase::Supprimer() {
  if (!Existe()) return true;
  std::error_code erreur;
  return fs::remove(CheminFichierNetBase(FNomFichier), erreur);
}

// FGenreAcces is left as the last opening set it. Giving the same object again keeps the known end
// of data; with another one, EcrireCommandes appends at the stream's size until a read or a full
// write sets the end.
void TFichierNetBase::SetFichierReseau(TFichierReseau* AFichier) {
  // Where the data of another stream ends says nothing of this one's.
  if (AFichier != FFichierReseau.get()) FFinDonneesValides = -1;
  FFichierReseau = AFichier;
}

// An open stream takes precedence over the file of that name, so during a full write this is the
// size of the content built so far in memory.
int64_t TFichierNetBase::GetTaille() {
  if (FFichierReseau && FFichierReseau->Flux()) return FFichierReseau->Flux()->Size();
  return TFile::GetSize(FNomFichier);
}

// The answer comes from the current class, the one used for writing, whatever format the existing
// file has; it is 0 when there is no class.
int32_t TFichierNetBase::GenreEcritureFormateur() {
  TNetFormatterClass classe = FListeNetFormatterClass ? FListeNetFormatterClass->FormatterClassCourante() : nullptr;
  return classe ? classe->GenreEcriture() : 0;
}

// ---------------------------------------------------------------------------
// Blocks

void TFichierNetBase::AjouterNetDonnee(TCustomNetDonnee* ANetDonnee) {
  // A block listed twice would be written twice and would have two subscriptions. The order of
  // this list is the order in which EcrireDonnees writes the blocks.
  if (!ANetDonnee || std::find(FNetDonnees.begin(), FNetDonnees.end(), ANetDonnee) != FNetDonnees.end()) return;
  FNetDonnees.push_back(ANetDonnee);
  ANetDonnee->EvenementDestruction()->Abonner(
      TOnDeleteCustomNetDonnee(this, &TFichierNetBase::SurLiberationNetDonnee), false);
}

// Runs while the block is being destroyed: once out of the list it can no longer be reached by a
// later write. The subscription is found by the same object and method pair that AjouterNetDonnee
// gave.
void TFichierNetBase::SurLiberationNetDonnee(TCustomNetDonnee* ANetDonnee) {
  std::erase(FNetDonnees, ANetDonnee);
  ANetDonnee->EvenementDestruction()->Desabonner(
      TOnDeleteCustomNetDonnee(this, &TFichierNetBase::SurLiberationNetDonnee));
}

// Changes the order in which the two blocks are written. Both names are looked up before anything
// moves, so an absent one throws and leaves the list as it was; of several blocks with one name,
// the first is taken.
void TFichierNetBase::PermuterNetDonnees(const String& ANom1, const String& ANom2) {
  const auto trouver = [&](const String& nom) {
    auto it = std::find_if(FNetDonnees.begin(), FNetDonnees.end(),
                           [&](TCustomNetDonnee* d) { return d->NomDonnee() == nom; });
    if (it == FNetDonnees.end()) throw EListError(Format(SNetDonneeAbsente, nom));
    return it;
  };
  std::iter_swap(trouver(ANom1), trouver(ANom2));
}

// ---------------------------------------------------------------------------
// Opening and closing

void TFichierNetBase::Creer(int32_t AGenreAcces) {
  // The old stream is let go first; if the creation then throws, the object is left closed, with
  // no access mode and no known end.
  Fermer();
  FFichierReseau = New<TFichierReseau>(FNomFichier, AGenreAcces, true, true, false);
  FGenreAcces = AGenreAcces;
  // No complete data yet: bytes found past 0 at the first append would be cut off.
  FFinDonneesValides = 0;
}

// With a stream already present this answers success at once, without comparing the access mode
// asked for with the one in use. Failures come back as a result, not as an exception.
RefPtr<IResultat> TFichierNetBase::Ouvrir(int32_t AGenreAcces, bool AReessayer) {
  if (FFichierReseau) return nullptr;
  if (!Existe()) return ErreurDeMessage(Format(SFichierInexistant, FNomFichier));
  for (int32_t essai = 1;; ++essai) {
    try {
      FFichierReseau = New<TFichierReseau>(FNomFichier, AGenreAcces, false, false, false);
      FGenreAcces = AGenreAcces;
      // The end of complete data is not the file size: a torn tail is recognised only by reading,
      // so it stays unknown until Lire.
      FFinDonneesValides = -1;
      return nullptr;
    } catch (const std::exception& e) {
      // Held elsewhere with a sharing that excludes ours: tried again, for a
      // bounded time only, then reported as in use.
      const bool occupe = GetLastError() == ERROR_SHARING_VIOLATION;
      // Only a sharing conflict is worth waiting for; any other failure is reported at once. If
      // FEssaisOuverture is 5, the fifth failure is reported after four pauses.
      if (!AReessayer || !occupe || essai >= FEssaisOuverture) {
        RefPtr<IResultat> erreur = ErreurDeMessage(Format(SOuvertureFichierNetBaseImpossible, FNomFichier));
        erreur->AjouterResultat(
            (occupe ? ErreurDeMessage(Format(SFichierEnCoursDUtilisation, FNomFichier)) : ErreurDe(e)).get());
        return erreur;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(FPauseOuvertureMs));
  }
}

// A mode of -1 makes MettreEnPlace take the base's reopening mode instead.
void TFichierNetBase::Fermer() {
  FFichierReseau = nullptr;
  FGenreAcces = -1;
  FFinDonneesValides = -1;
}

// Throws when the file cannot be made usable, whereas Ouvrir returns its error. Fermer has to come
// first, since Ouvrir does nothing while a stream is present, even an inaccessible one. The
// reopening is tried once, without waiting on a sharing conflict.
void TFichierNetBase::VerifierOuverture(bool AReouvrir) {
  if (EstOuvert()) return;
  if (!AReouvrir) throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(SFichierOuvertInvalide)));
  Fermer();
  RefPtr<IResultat> r = Ouvrir(FBase ? FBase->GenreAccesReouverture() : 2, false);
  if (r && r->EstErreur()) {
    RefPtr<IResultat> resultat;
    AjouterSousResultat(r, resultat, LoadResString(SReouvertureImpossible));
    throw EExceptionEcritureFichier(resultat);
  }
}

// Only a disk file is forced to disk; for any other stream just the flag is cleared.
void TFichierNetBase::Flush() {
  FCommandesEcrites = false;
  if (TFileStream* flux = FluxFichier(FFichierReseau.get()))
    if (::fsync(flux->Handle()) != 0)
      throw EExceptionEcritureFichierPhysique(ErreurDeMessage(LoadResString(SErreurFlush)));
}

// ---------------------------------------------------------------------------
// Copies

RefPtr<IResultat> TFichierNetBase::PreparerCopieVers(const String& ADestination) {
  // Tries the replacement with a writer that puts nothing in, so an existing destination that
  // cannot be replaced is reported before the real copy. A destination that does not exist is
  // accepted without a trial.
  std::error_code erreur;
  if (!fs::exists(CheminFichierNetBase(ADestination), erreur)) return nullptr;
  try {
    EcrireFichierRemplacement(ADestination, [](TStream&) {});
  } catch (const std::exception&) {
    return ErreurDeMessage(Format(SCopieImpossible, FNomFichier, ADestination));
  }
  return nullptr;
}

// By path, the file on disk is copied; otherwise the content of the open stream is. Neither way
// stands in for the other: a missing file or a missing stream gives the failure prepared on entry,
// which names both files but not the cause.
RefPtr<IResultat> TFichierNetBase::CopierVers(const String& ADestination, bool AParChemin) {
  const RefPtr<IResultat> echec = ErreurDeMessage(Format(SCopieImpossible, FNomFichier, ADestination));
  try {
    if (AParChemin && Existe()) return TFile::DoCopy(FNomFichier, ADestination, true) ? nullptr : echec;
    TStream* source = FFichierReseau ? FFichierReseau->Flux() : nullptr;
    if (AParChemin || !source) return echec;
    const int64_t position = source->Position();
    EcrireFichierRemplacement(ADestination, [&](TStream& destination) { CopierTout(*source, destination); });
    // CopierTout leaves the source at its end, and a later user of the open stream expects it
    // where it was.
    source->SetPosition(position);
    return nullptr;
  } catch (const std::exception&) {
    return echec;
  }
}

// Opens the file if there is no stream and closes it again on every way out, but leaves a stream
// it found open. A binary target has to offer IBinaryFormatter, or the export throws; another
// target receives the raw bytes through its own stream.
RefPtr<IResultat> TFichierNetBase::ExporterVers(IFormatter* ACible, bool ACibleBinaire) {
  bool fermer = false;
  if (!FFichierReseau) {
    if (RefPtr<IResultat> r = Ouvrir(1, true); r && r->EstErreur()) return r;
    fermer = true;
  }
  try {
    TStream* flux = FFichierReseau->Flux();
    if (ACibleBinaire) {
      RefPtr<IBinaryFormatter> binaire = QueryRef<IBinaryFormatter>(ACible);
      if (!binaire) throw EInvalidCast(STranstypageBlocIncorrect);
      binaire->EcrireFlux(*flux);
    } else {
      CopierTout(*flux, *ACible->GetFlux());
    }
  } catch (...) {
    if (fermer) Fermer();
    throw;
  }
  if (fermer) Fermer();
  return nullptr;
}

// Answers false when there is nothing to archive: no file, no open stream or no archive. A
// requested transformation or a non-zero date sends the content through memory, so the file itself
// is not altered; otherwise the open stream is handed over directly.
bool TFichierNetBase::AjouterAArchive(IEcrivainArchive* AArchive, ITransformateurArchive* ATransformateur,
                                      uint8_t AMode, TDateTime ADate, const String& ADossierBase) {
  if (!Existe() || !FFichierReseau || !FFichierReseau->Flux() || !AArchive) return false;
  TypeInformationsArchiveStream infos;
  infos.SetBaseDirectory(ADossierBase);
  TStream* flux = FFichierReseau->Flux();
  if ((ATransformateur && ATransformateur->TransformationDemandee(AMode)) || static_cast<double>(ADate) != 0.0) {
    TFluxMemoire memoire;
    if (ATransformateur)
      ATransformateur->Transformer(flux, &memoire, AMode, ADate);
    else
      CopierTout(*flux, memoire);
    // Filling the memory stream left it at its end, from where the archive would read nothing.
    memoire.SetPosition(0);
    AArchive->AjouterFlux(&memoire, FNomFichier, infos);
  } else {
    // The file's modification time goes only with its unaltered content; a stream that is not a
    // file has none to give.
    if (TFileStream* fichier = FluxFichier(FFichierReseau.get())) infos.SetDerniereModificationForFileStream(*fichier);
    AArchive->AjouterFlux(flux, FNomFichier, infos);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Reading

RefPtr<IResultat> TFichierNetBase::LireEnteteFichier(uint8_t AMode) {
  // The event is raised even when the result holds an error, but not when the header read throws.
  // Lire must have set FFormateurLecture before.
  RefPtr<IResultat> r = FFormateurLecture->LireEntete(AMode);
  if (FBase) FBase->Signaler(evt_FinLectureParametresBase);
  return r;
}

// Reads blocks until the next item is not one. An error returned for a block is recorded and the
// loop goes on; an exception ends it. An abandoned read keeps its own type, and other standard
// exceptions become EExceptionLectureFichier carrying everything gathered so far.
void TFichierNetBase::LireDonnees(RefPtr<IResultat>& AResultat, std::vector<String>* ANoms,
                                  IProgression* AProgression) {
  const String contexte = LoadResString(SErreurLectureDonnees);
  try {
    while (FFormateurLecture->ProchaineEstDonnee()) {
      TCustomNetDonnee* donnee = nullptr;
      RefPtr<IResultat> r = FFormateurLecture->LireDonnee(donnee);
      if (donnee && ANoms)
        if (String libelle = donnee->NomClasseTable(); !libelle.empty()) ANoms->push_back(std::move(libelle));
      AjouterSousResultat(r, AResultat, contexte);
      if (AProgression) AProgression->Avancer(1);
    }
  } catch (const EExceptionAbandonLecture& e) {
    AjouterErreurDe(e, AResultat, contexte);
    throw;
  } catch (const std::exception& e) {
    AjouterErreurDe(e, AResultat, contexte);
    throw EExceptionLectureFichier(AResultat);
  }
}

// Replays each command as soon as it is read, in file order, since a command may depend on the
// changes of the one before. It must follow LireDonnees, which loads the blocks these commands act
// on.
void TFichierNetBase::LireCommandes(RefPtr<IResultat>& AResultat) {
  const String contexte = Format(SErreurLectureCommandes, FNomFichier);
  bool premiere = true;
  try {
    while (FFormateurLecture->ProchaineEstCommande()) {
      // The version is checked at the first command only, so a file of an older version that holds
      // no commands still loads. The check comes before any replay, which leaves the blocks
      // without half of the changes when it refuses.
      if (premiere) {
        premiere = false;
        if (FBase) {
          if (FBase->GetVersion() < TypeVersion::Create(FBase->GetVersionLogiciel(), 3) &&
              !FBase->AccepterCommandesSurConversion())
            throw EExceptionLectureCommandesSurConversion(ErreurDeMessage(Format(SCommandesSurConversion, FNomFichier)));
          FBase->InclureEtat(kEtatNetBaseCommandesNonEcrites);
        }
      }
      TCommandeModification* commande = nullptr;
      RefPtr<IResultat> lu = FFormateurLecture->LireCommande(commande);
      // Declared before the replay, so the command is freed even if ExecuterCommande throws.
      TCommandeLueFichier garde(commande);
      // A command read or replayed with an error is reported: the read does
      // not look successful while changes of the journal were lost.
      if (lu && lu->EstErreur()) AjouterSousResultat(lu, AResultat, contexte);
      // An error from the read does not prevent the replay: if a command object came back, it is
      // executed and its own error is recorded separately.
      if (commande)
        if (RefPtr<IResultat> r = commande->ExecuterCommande(); r && r->EstErreur()) AjouterSousResultat(r, AResultat, contexte);
    }
  } catch (const EExceptionLectureCommandesSurConversion&) {
    // This type and the next pass through without an entry in the result; the general handler
    // below would hide them under EExceptionLectureFichier.
    throw;
  } catch (const EExceptionLectureConflitCommandeCreationArticleInitial&) {
    throw;
  } catch (const EExceptionAbandonLecture& e) {
    AjouterErreurDe(e, AResultat, contexte);
    throw;
  } catch (const std::exception& e) {
    AjouterErreurDe(e, AResultat, contexte);
    throw EExceptionLectureFichier(AResultat);
  }
}

// A stream must be in place beforehand, from Ouvrir, Creer or SetFichierReseau. A normal return
// does not mean a clean read: the result may hold errors of blocks or commands that did not stop
// it. Only a disk file is copied to memory; any other stream is read directly, from its current
// position.
RefPtr<IResultat> TFichierNetBase::Lire(uint8_t AMode, std::vector<String>* ANoms, IProgression* AProgression) {
  const String contexte = Format(SLectureErreurLecture, FNomFichier);
  RefPtr<IResultat> resultat;
  // The reading works on memory: a file is copied once, whole, and put back
  // in place of the copy at the end, at the position where the reading stopped.
  RefPtr<TFichierReseau> fichierGarde;
  if (TFileStream* fichier = FluxFichier(FFichierReseau.get())) {
    auto* memoire = new TFluxMemoire();
    RefPtr<TFichierReseau> copie = New<TFichierReseau>(memoire, true);
    const int64_t taille = fichier->Size();
    memoire->AjusterCapacite(taille);
    fichier->SetPosition(0);
    LireDansMemoire(*fichier, *memoire, taille);
    memoire->SetPosition(0);
    fichierGarde = FFichierReseau;
    FFichierReseau = copie;
  }
  // Each way out has to run this once. The base forgets the formatter before it is freed, and the
  // position is taken from the copy before the file takes its place again.
  const auto terminer = [&] {
    if (FBase) FBase->SetFormateurLecture(nullptr);
    LibererFormateurs();
    if (fichierGarde) {
      const int64_t position = FFichierReseau->Flux()->Position();
      FFichierReseau = fichierGarde;
      FFichierReseau->Flux()->SetPosition(position);
    }
  };
  try {
    TNetFormatterClass classe =
        FListeNetFormatterClass ? FListeNetFormatterClass->FormatterClassPourFichier(this) : nullptr;
    // Without a class nothing can be decoded, so this is thrown under its own type, which the
    // handlers below preserve.
    if (!classe) throw EExceptionFormatFichierInconnu(ErreurDeMessage(LoadResString(SLectureFormatInconnu)));
    if (FBase && FBase->EtatInclus(kEtatNetBaseLectureFlux)) FBase->SetProduitFichier(classe->ProduitFichier());
    FFormateurLecture =
        classe->CreerSurFichier(this, FListeNetFormatterClass->Translateur(), FListeNetFormatterClass->ObjetSource());
    FFormateurLecture->SetContexteSerialisation(FContexteSerialisation.get());
    if (FBase && !FBase->EnLectureFluxPartielle()) FBase->SetFormateurLecture(FFormateurLecture);
    AjouterSousResultat(LireEnteteFichier(AMode), resultat, contexte);
    if (AProgression && FBase && FBase->EtatInclus(kEtatNetBaseLectureFlux))
      AProgression->SetValeurMax(static_cast<int32_t>(FBase->GetNetXi().size()) + 1);
    LireDonnees(resultat, ANoms, AProgression);
    LireCommandes(resultat);
    // What follows the last complete block (a torn tail) is cut off at the next append.
    FFinDonneesValides = FFichierReseau->Flux()->Position();
  } catch (const EExceptionLectureConflitCommandeCreationArticleInitial&) {
    // The specific types are caught first only to keep their type; the last handler would turn
    // them into EExceptionLectureFichier. In each case the file is put back before the exception
    // leaves.
    terminer();
    throw;
  } catch (const EExceptionLectureCommandesSurConversion&) {
    terminer();
    throw;
  } catch (const EExceptionAbandonLecture&) {
    terminer();
    throw;
  } catch (const EExceptionFichierManquant&) {
    terminer();
    throw;
  } catch (const EExceptionFormatFichierInconnu& e) {
    terminer();
    // Thrown anew with the gathered result, so the caller also sees what was recorded before the
    // format was refused.
    if (e.Resultat().get() != resultat.get()) AjouterSousResultat(e.Resultat(), resultat, contexte);
    throw EExceptionFormatFichierInconnu(resultat);
  } catch (const std::exception& e) {
    terminer();
    AjouterErreurDe(e, resultat, contexte);
    throw EExceptionLectureFichier(resultat);
  }
  terminer();
  return resultat;
}

// ---------------------------------------------------------------------------
// Writing

RefPtr<IResultat> TFichierNetBase::EcrireEnteteFichier(uint8_t AMode, TDateTime ADate) {
  return FFormateurEcriture->EcrireEntete(AMode, ADate);
}

// Writes the blocks in list order, over a copy of the list. Errors returned are gathered and the
// remaining blocks still written; a standard exception stops the writing and leaves with all that
// was gathered.
void TFichierNetBase::EcrireDonnees(RefPtr<IResultat>& AResultat, IProgression* AProgression) {
  const String contexte = Format(SErreurEcritureDonnee, FNomFichier);
  try {
    for (TCustomNetDonnee* donnee : std::vector<TCustomNetDonnee*>(FNetDonnees)) {
      AjouterSousResultat(FFormateurEcriture->EcrireDonnee(donnee), AResultat, contexte);
      if (AProgression) AProgression->Avancer(1);
    }
  } catch (const std::exception& e) {
    AjouterErreurDe(e, AResultat, contexte);
    throw EExceptionEcritureFichier(AResultat);
  }
}

// Only a physical write failure is tried again, and only once: the second call passes false for
// AReessayer, so its failure reaches the caller. The second attempt rebuilds the whole content and
// may show the observer the old content again.
RefPtr<IResultat> TFichierNetBase::Ecrire(IFormatter* ACible, uint8_t AMode, TDateTime ADate, bool ACibleBinaire,
                                          bool AObserverAvant, bool AObserverApres, IProgression* AProgression,
                                          bool AReessayer) {
  try {
    return EcrireInterne(ACible, AMode, ADate, ACibleBinaire, AObserverAvant, AObserverApres, AProgression);
  } catch (const EExceptionEcritureFichierPhysique&) {
    if (!AReessayer) throw;
  }
  // An attempt that replaced the file but could not reopen it leaves no stream, so one is needed
  // before trying again. A stream still accessible is kept.
  VerifierOuverture(true);
  return Ecrire(ACible, AMode, ADate, ACibleBinaire, AObserverAvant, AObserverApres, AProgression, false);
}

// Replaces the file by one holding AContenu and puts the new file in AFichierGarde. Until the
// replacement succeeds AFichierGarde is untouched; a failure after it leaves null there, which
// tells EcrireInterne that there is nothing to flush and makes Ecrire reopen by name. Failures
// leave as the physical type, the one that Ecrire tries again.
void TFichierNetBase::MettreEnPlace(TFluxMemoire& AContenu, RefPtr<TFichierReseau>& AFichierGarde) {
  // The replacement does not pass through the open handle, so its read-only mode would not stop
  // the write by itself.
  if (FGenreAcces == 0 || FGenreAcces == 1)
    throw EExceptionEcritureFichierPhysique(ErreurDeMessage(Format(SFichierLectureSeule, FNomFichier)));
  const int32_t genreAcces = FGenreAcces >= 0 ? FGenreAcces : (FBase ? FBase->GenreAccesReouverture() : 2);
  struct stat ecrit {};
  try {
    EcrireFichierRemplacement(FNomFichier, [&](TStream& flux) { EcrireToutDepuisMemoire(AContenu, flux); }, false,
                              &ecrit);
  } catch (const EExceptionEcritureFichierPhysique&) {
    throw;
  } catch (const std::exception& e) {
    // The old file is as it was: a new attempt may succeed.
    throw EExceptionEcritureFichierPhysique(ErreurDeMessage(FromUtf8(e.what())));
  }
  // The new file is in place: the old handle designates a file nobody reads
  // any more; from now on only the new file may be written.
  AFichierGarde = nullptr;
  RefPtr<TFichierReseau> nouveau;
  try {
    nouveau = New<TFichierReseau>(FNomFichier, genreAcces, false, false, false);
  } catch (const std::exception& e) {
    throw EExceptionEcritureFichierPhysique(ErreurDeMessage(FromUtf8(e.what())));
  }
  struct stat ouvert {};
  TFileStream* flux = FluxFichier(nouveau.get());
  // Between the replacement and this opening, another program may have put its own file under the
  // name. Inode and device are compared together, as an inode number is unique only within its
  // device; commands appended to a foreign file would not follow this content.
  if (!flux || ::fstat(flux->Handle(), &ouvert) != 0 || ouvert.st_ino != ecrit.st_ino || ouvert.st_dev != ecrit.st_dev)
    throw EExceptionEcritureFichierPhysique(ErreurDeMessage(Format(SFichierRemplaceAilleurs, FNomFichier)));
  flux->Seek(0, soEnd);
  AFichierGarde = nouveau;
  FGenreAcces = genreAcces;
  // The whole content was just written complete, so the next append starts right after it.
  FFinDonneesValides = AContenu.Size();
}

// The content is built entirely in memory before the target is touched, so an error while
// formatting leaves the existing file as it was. A null ACible means the base's own file;
// otherwise the content goes to the target and the file is neither opened nor changed.
RefPtr<IResultat> TFichierNetBase::EcrireInterne(IFormatter* ACible, uint8_t AMode, TDateTime ADate,
                                                 bool ACibleBinaire, bool AObserverAvant, bool AObserverApres,
                                                 IProgression* AProgression) {
  if (!ACible && !EstOuvert()) VerifierOuverture(true);
  auto* memoire = new TFluxMemoire();
  RefPtr<TFichierReseau> fichierMemoire = New<TFichierReseau>(memoire, true);
  RefPtr<TFichierReseau> fichierGarde = FFichierReseau;
  // The new content is mostly the size of the old one: room for it at once
  // rather than by many growths, each a copy of what was written so far.
  if (fichierGarde && fichierGarde->Flux()) memoire->AjusterCapacite(fichierGarde->Flux()->Size());
  FFichierReseau = fichierMemoire;
  // fichierGarde is captured by reference: when MettreEnPlace has changed it, this installs the
  // new file, or null, and not the stream held on entry. The memory stream must not be used
  // afterwards, as the references held here to its wrapper are dropped.
  const auto terminer = [&] {
    LibererFormateurs();
    FFichierReseau = fichierGarde;
    fichierMemoire = nullptr;
  };
  RefPtr<IResultat> resultat;
  bool surDisque = false;
  const String contexte = Format(SEcritureErreurEcriture, FNomFichier);
  try {
    // The observer gets the old content now, while the stream kept aside still gives it.
    if (FObservateurEcriture && !ACible && AObserverAvant && fichierGarde && fichierGarde->Flux())
      FObservateurEcriture->ContenuFichier(fichierGarde->Flux());
    TNetFormatterClass classe = FListeNetFormatterClass ? FListeNetFormatterClass->FormatterClassCourante() : nullptr;
    if (!classe) {
      // This failure is returned and not thrown, and the file keeps its content.
      resultat = ErreurDeMessage(LoadResString(SEcritureAucuneClasse));
    } else {
      FFormateurEcriture = classe->CreerSurFichier(this, FListeNetFormatterClass->Translateur(),
                                                   FListeNetFormatterClass->ObjetSource());
      FFormateurEcriture->SetContexteSerialisation(FContexteSerialisation.get());
      memoire->SetPosition(0);
      AjouterSousResultat(EcrireEnteteFichier(AMode, ADate), resultat, contexte);
      EcrireDonnees(resultat, AProgression);
      if (!ACible) {
        // With no usable stream the name alone is enough, since the file is replaced and not
        // rewritten through its handle.
        if (FluxFichier(fichierGarde.get()) || !fichierGarde || !fichierGarde->Flux()) {
          MettreEnPlace(*memoire, fichierGarde);
          // The new file and its name are on disk already: nothing is left to force.
          surDisque = true;
        } else {
          // The file object is not a file (a stream put in its place): rewritten in place.
          TStream* flux = fichierGarde->Flux();
          // Emptied first, so that new content shorter than the old leaves no old bytes behind it.
          flux->SetSize(0);
          flux->SetPosition(0);
          CopierTout(*memoire, *flux);
          FFinDonneesValides = flux->Size();
        }
        // Called before terminer, while the memory stream still exists.
        if (FObservateurEcriture && AObserverApres) FObservateurEcriture->ContenuFichier(memoire);
      } else if (!ACibleBinaire) {
        EcrireToutDepuisMemoire(*memoire, *ACible->GetFlux());
      } else {
        RefPtr<IBinaryFormatter> binaire = QueryRef<IBinaryFormatter>(ACible);
        if (!binaire) throw EInvalidCast(STranstypageBlocIncorrect);
        binaire->EcrireFlux(*memoire);
      }
    }
  } catch (const EExceptionEcritureFichierPhysique& e) {
    terminer();
    if (e.Resultat().get() != resultat.get()) AjouterSousResultat(e.Resultat(), resultat, contexte);
    // fichierGarde is null when the file was replaced but could not be reopened; no stream is then
    // left to flush.
    if (!ACible && fichierGarde) Flush();
    throw;
  } catch (const std::exception& e) {
    terminer();
    AjouterErreurDe(e, resultat, contexte);
    if (!ACible && fichierGarde) Flush();
    throw EExceptionEcritureFichier(resultat);
  }
  terminer();
  // Flush is skipped here, so the flag it would have cleared is cleared by hand.
  if (surDisque)
    FCommandesEcrites = false;
  else if (!ACible)
    Flush();
  return resultat;
}

// ---------------------------------------------------------------------------
// Commands

void TFichierNetBase::EcrireCommandes(std::span<const TypeCommandeSerialisee> ACommandes) {
  // Appends at the end of complete data, in one operation, the bytes of the commands marked for
  // the file, in the order given. It neither opens nor reopens the file: without a stream it
  // throws.
  if (!FFichierReseau || !FFichierReseau->Flux())
    throw EExceptionEcritureFichier(ErreurDeMessage(Format(SEcrireCommandesErreur, FNomFichier)));
  std::vector<uint8_t> octets;
  for (const TypeCommandeSerialisee& c : ACommandes)
    if (c.Actions.Contains(ACS_EcritureDansFichier)) octets.insert(octets.end(), c.Flux.begin(), c.Flux.end());
  // The destructor sets the flag on every way out, a throw included, because some bytes may have
  // reached the file by then.
  struct TIndicateur {
    bool& Valeur;
    ~TIndicateur() { Valeur = true; }
  } indicateur{FCommandesEcrites};
  TStream* flux = FFichierReseau->Flux();
  try {
    // When the end of complete data is unknown (-1), the stream's size is taken for it.
    int64_t fin = flux->Size();
    // A torn tail after the last complete block is cut off: the new blocks
    // must follow complete ones.
    if (FFinDonneesValides >= 0 && FFinDonneesValides < fin) {
      // With complete data up to 940 in a file of 1000 bytes, the last 60 go and the new blocks
      // start at 940.
      flux->SetSize(FFinDonneesValides);
      fin = FFinDonneesValides;
    }
    const int64_t nombre = static_cast<int64_t>(octets.size());
    // For 50 bytes at 940: four zeros go to 940 and the other 46 bytes to 944, these are synced,
    // then the true first four bytes replace the zeros. An interruption before that last step
    // leaves a zero length at 940, where a reader stops, so none of the 50 bytes is taken for a
    // command.
    if (nombre >= 4) {
      // Everything but the length of the first tag, which stays zero (a tag
      // readers do not take) until the rest is on disk; then that length.
      static const uint8_t zero[4] = {0, 0, 0, 0};
      flux->SetPosition(fin);
      if (flux->Write(zero, 4) != 4 || flux->Write(octets.data() + 4, nombre - 4) != nombre - 4)
        throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(STailleEcriteNonValide)));
      // Without this sync the system could put the length on disk before the bytes it announces.
      // The length written afterwards is not synced here; that is left to a later Flush.
      if (TFileStream* fichier = FluxFichier(FFichierReseau.get()))
        if (::fdatasync(fichier->Handle()) != 0)
          throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(SErreurFlush)));
      flux->SetPosition(fin);
      if (flux->Write(octets.data(), 4) != 4)
        throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(STailleEcriteNonValide)));
      // The last write ended just after the length, so the position is moved to the new end, 990
      // in the example.
      flux->SetPosition(fin + nombre);
    } else if (nombre > 0) {
      // Fewer than four bytes hold no complete length to keep back, so they are written in one go.
      flux->SetPosition(fin);
      if (flux->Write(octets.data(), nombre) != nombre)
        throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(STailleEcriteNonValide)));
    }
    // Reached only when everything was written. After a failure the previous end stands and, if it
    // was known, the next append cuts off what this one left.
    FFinDonneesValides = fin + nombre;
  } catch (const EExceptionEcritureFichier&) {
    throw;
  } catch (const std::exception& e) {
    // Other standard exceptions are converted, so that callers have a single type to handle for a
    // failed append.
    throw EExceptionEcritureFichier(ErreurDeMessage(FromUtf8(e.what())));
  }
  if (FObservateurEcriture) {
    try {
      // The observer gets the added bytes alone, with the file's stream beside them, and is called
      // even when no command was meant for the file. It may move the stream's position, since the
      // next append sets its own.
      TFluxMemoire ajout(octets);
      FObservateurEcriture->OctetsAjoutes(&ajout, flux);
    } catch (...) {
      // The observer's failure does not concern the file.
    }
  }
}
