/*
 * Keeps an XML journal as an in-memory DOM and rewrites its whole file after each event, moving
 * the oldest events to numbered archives as it grows. A write builds its event node, appends it,
 * lets the split take old events out, then saves once for both changes. Reads build a separate
 * page document from the live DOM or from one archive, picked by its position in the list of
 * archives. Loading has to come first, so writing and page reading both trigger it while FCharge
 * is false. Failures to write, split or save end in Signaler, which keeps the last message and
 * tells the subscriber.
 */
#include "administration/journal/AdminServeurJournalEvenement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "application/services/ApresPremierAffichage.h"
#include "foundation/system/NVDirectory.h"
#include "internet/sending/ResultatEnvoiMailServeur.h"
#include "foundation/system/NVFile.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"
#include "serialisation/formatters/FSSerialisationXml.h"
#include "serialisation/objects/I_Resultat.h"

namespace {

constexpr char16_t kRootJournal[] = u"ROOT";
constexpr char16_t kPrecedentsJournal[] = u"JOURNAUXPRECEDENTS";
constexpr char16_t kIndiceMaxJournal[] = u"INDICEMAX";
constexpr char16_t kEntreeJournal[] = u"JOURNAL";
constexpr char16_t kEvenementsJournal[] = u"EVENTS";
constexpr char16_t kEvenementJournal[] = u"EVENT";
constexpr char16_t kCategorieJournal[] = u"CATEGORIE";
constexpr char16_t kStatutJournal[] = u"STATUT";
constexpr char16_t kMessageJournal[] = u"MESSAGE";
constexpr char16_t kDateJournal[] = u"DATE";
// How far past "INDICEMAX" a split looks for a number whose file is free.
constexpr int32_t kEssaisNumeroArchive = 10000;

// A null parent gives a null node, so callers can chain lookups and test only the last result.
TDomNoeud EnfantNommeJournal(TDomNoeud ANoeud, StringView ANom) { return ANoeud ? ANoeud.EnfantNomme(ANom) : TDomNoeud(); }

// Collects the matches in document order before returning, so callers may remove nodes from the
// tree while they go through the result. The order matters: archive pages and the choice of the
// oldest events both go by position in this vector.
std::vector<TDomNoeud> EnfantsNommesJournal(TDomNoeud ANoeud, StringView ANom) {
  std::vector<TDomNoeud> enfants;
  if (!ANoeud) return enfants;
  for (TDomNoeud e = ANoeud.PremierEnfant(); e; e = e.Suivant())
    if (e.EstElement() && e.NomEst(ANom)) enfants.push_back(e);
  return enfants;
}

// What XML cannot carry becomes U+FFFD, so that no text loses its event.
String TexteXmlSurJournal(StringView ATexte) {
  String r;
  r.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    // A high surrogate followed by a low one is a valid character and both halves are copied; the
    // inner increment skips the second half. A half without its partner falls to the next branch
    // and is replaced.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] <= 0xDFFF) {
      r += c;
      r += ATexte[++i];
    } else if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE ||
               c == 0xFFFF) {
      r += u'\uFFFD';
    } else {
      r += c;
    }
  }
  return r;
}

bool FichierJournalExiste(StringView AChemin) {
  std::string natif;
  if (!EssayerCheminNatif(AChemin, natif)) return false;
  struct stat st;
  // With lstat a symbolic link counts as existing even when its target does not, so its name is
  // treated as taken.
  return ::lstat(natif.c_str(), &st) == 0;
}

// True when the file is gone afterwards.
bool SupprimerFichierJournal(StringView AChemin) {
  std::string natif;
  if (!EssayerCheminNatif(AChemin, natif)) return false;
  if (::unlink(natif.c_str()) == 0) return true;
  // A file that was already absent counts as deleted, so trimming can go on past it.
  return errno == ENOENT;
}

// The document's bytes as the journal files hold them (UTF-8 after its mark).
std::string OctetsDocumentJournal(const TDomDocument& ADocument) {
  return "\xEF\xBB\xBF" + ToUtf8(TXMLUtils::DocumentEnChaine(ADocument, true));
}

// Creates the file, failing when it exists: an archive never replaces anything.
void CreerFichierExclusif(StringView AChemin, const std::string& AOctets) {
  std::string natif;
  if (!EssayerCheminNatif(AChemin, natif)) throw EFCreateError(u"Chemin incorrect : " + String(AChemin));
  const int fd = ::open(natif.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) throw EFCreateError(FromUtf8(std::strerror(errno)));
  size_t ecrits = 0;
  int erreur = 0;
  // One write may take only part of the bytes, so the loop resumes after those already written,
  // and an interrupted call is simply repeated.
  while (ecrits < AOctets.size()) {
    const ssize_t n = ::write(fd, AOctets.data() + ecrits, AOctets.size() - ecrits);
    if (n < 0) {
      if (errno == EINTR) continue;
      erreur = errno;
      break;
    }
    ecrits += static_cast<size_t>(n);
  }
  // The split removes the archived events from the live journal once this function returns, so the
  // bytes are flushed to disk first. An error from close is kept only when no earlier one explains
  // the failure.
  if (erreur == 0 && ::fsync(fd) != 0) erreur = errno;
  if (::close(fd) != 0 && erreur == 0) erreur = errno;
  if (erreur != 0) {
    ::unlink(natif.c_str());  // ours, half-written
    throw EFCreateError(FromUtf8(std::strerror(erreur)));
  }
}

}  // namespace

String DateJournalOperations(int64_t ASecondesUnix, int32_t AMillisecondes) {
  const time_t t = static_cast<time_t>(ASecondesUnix);
  struct tm local{};
  localtime_r(&t, &local);
  String date = Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec, AMillisecondes);
  // The offset in seconds becomes minutes, and its sign is set apart before the division so that
  // neither part comes out negative. For example -12600 gives -210 minutes, then 210 / 60 = 3 and
  // 210 % 60 = 30, written "-03:30"; 3600 gives "+01:00".
  const long decalage = local.tm_gmtoff / 60;
  if (decalage == 0) return date + u"Z";
  const long absolu = decalage < 0 ? -decalage : decalage;
  return date + Format(u"%s%.2d:%.2d", decalage < 0 ? u"-" : u"+", static_cast<int32_t>(absolu / 60),
                       static_cast<int32_t>(absolu % 60));
}

// Only the paths and the archive pattern are set here; the limits keep their defaults from the
// class and the file is read in ApresConstruction. FCheminFichier is built from FDossier, so
// FDossier must stay declared before it.
TAdminServeurJournalEvenement::TAdminServeurJournalEvenement(IDossierSpecial* ADossierSpecial)
    : TAvecInterfaces(true),
      FDossier(TPath::Combine({ADossierSpecial->GetDossierDonnees(), u"Journaux", u"JournalOperations"})),
      FCheminFichier(TPath::Make(FDossier, kNomFichierJournalOperations)),
      FModeleArchive(kModeleArchiveJournalOperations) {}

TAdminServeurJournalEvenement::TAdminServeurJournalEvenement(StringView ADossier, StringView AMessageInitial,
                                                             StringView ANomDossier, StringView AModeleArchive,
                                                             StringView ANomFichier, int32_t ANombreConserve,
                                                             int32_t ANombreMaxJournaux, int64_t ATailleMax)
    : TAvecInterfaces(true),
      FDossier(TPath::Combine({ADossier, ANomDossier})),
      FCheminFichier(TPath::Make(FDossier, ANomFichier)),
      FModeleArchive(AModeleArchive),
      FMessageInitial(AMessageInitial),
      FNombreConserve(ANombreConserve),
      FNombreMaxJournaux(ANombreMaxJournaux),
      FTailleMax(ATailleMax) {}

// The order matters: the list can be trimmed only once it is loaded, and the initial message goes
// into the journal that results. A save is made here only when trimming removed an entry, since
// Ecrire does its own.
void TAdminServeurJournalEvenement::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  Charger();
  if (ElaguerListe(FNombreMaxJournaux)) Sauver();
  if (!FMessageInitial.empty()) Ecrire({u"HIST"}, 0, FMessageInitial);
}

String TAdminServeurJournalEvenement::NomArchive(int32_t ANumero) const { return Format(FModeleArchive, ANumero); }

TDomNoeud TAdminServeurJournalEvenement::NoeudPrecedents() const {
  return EnfantNommeJournal(FDocument.Racine(), kPrecedentsJournal);
}

String TAdminServeurJournalEvenement::CheminEntree(const String& ATexte) const {
  // Only an archive's own name: an entry never leads to another file.
  const String nom = Trim(ATexte);
  const size_t marque = FModeleArchive.find(u"%d");
  if (marque == String::npos) return {};
  const StringView prefixe = StringView(FModeleArchive).substr(0, marque);
  const StringView suffixe = StringView(FModeleArchive).substr(marque + 2);
  // At least one character must stand between prefix and suffix. The size test also keeps the two
  // from overlapping in a short name, which would make the length computed below wrap around.
  if (nom.size() <= prefixe.size() + suffixe.size() || !nom.starts_with(prefixe) || !nom.ends_with(suffixe)) return {};
  const String chiffres = nom.substr(prefixe.size(), nom.size() - prefixe.size() - suffixe.size());
  for (char16_t c : chiffres)
    if (c < u'0' || c > u'9') return {};
  int32_t numero = 0;
  // Formatting the number again must give back the same name. "JournalOperations_03.xml" reads as
  // 3, which formats as "JournalOperations_3.xml", so it is refused, as is a number too large for
  // 32 bits.
  if (!EssayerTexteEnInt32(chiffres, numero) || NomArchive(numero) != nom) return {};
  return TPath::Make(FDossier, nom);
}

void TAdminServeurJournalEvenement::Charger() {
  // Stays false until a journal is in place, so an exception during loading makes the next write
  // or read try again.
  FCharge = false;
  FNoeudEvenements = {};
  if (FichierJournalExiste(FCheminFichier)) {
    TDomDocument document;
    if (document.ChargerFichier(FCheminFichier) && document.Racine() && document.Racine().NomEst(kRootJournal) &&
        EnfantNommeJournal(document.Racine(), kEvenementsJournal)) {
      // The events node is looked up again after the move so that it is taken from FDocument, the
      // document later writes append to.
      FDocument = std::move(document);
      FNoeudEvenements = EnfantNommeJournal(FDocument.Racine(), kEvenementsJournal);
      FFichierProtege = false;
      CompleterIndiceMax();
      FCharge = true;
      return;
    }
    // Unreadable, or not a journal: kept aside, never written over.
    String misDeCote;
    // Tries "name.corrompu.ext", then "name.corrompu_2.ext" and so on up to 999, passing over
    // names already taken. A failure to move the file ends the search at once, as another name is
    // not tried for it.
    for (int32_t i = 1; i < 1000 && misDeCote.empty(); ++i) {
      const String nom = ExtraireNomFichier(FCheminFichier);
      const size_t point = nom.rfind(u'.');
      const String base = point == String::npos ? nom : nom.substr(0, point);
      const String extension = point == String::npos ? String() : nom.substr(point);
      const String candidat =
          TPath::Make(FDossier, base + u".corrompu" + (i == 1 ? String() : u"_" + IntToStr(i)) + extension);
      if (FichierJournalExiste(candidat)) continue;
      std::string source, cible;
      // A hard link followed by an unlink is used because link fails when the target exists,
      // whereas a rename would silently replace it.
      if (EssayerCheminNatif(FCheminFichier, source) && EssayerCheminNatif(candidat, cible) &&
          ::link(source.c_str(), cible.c_str()) == 0 && ::unlink(source.c_str()) == 0)
        misDeCote = candidat;
      else
        break;
    }
    NouveauJournal();
    // The new journal made just above still serves reads and writes in memory, but the flag makes
    // Sauver refuse to touch the file.
    if (misDeCote.empty()) {
      FFichierProtege = true;
      Signaler(Format(SJournalOperationsIllisibleConserve, FCheminFichier));
      return;
    }
    FFichierProtege = false;
    // Saved before the report: a successful Sauver clears FDerniereErreur, and would wipe out the
    // message if it came after.
    Sauver();
    Signaler(Format(SJournalOperationsIllisibleMisDeCote, FCheminFichier, misDeCote));
    return;
  }
  FFichierProtege = false;
  NouveauJournal();
  // The empty journal's file is made once the console's first window is
  // painted (at once elsewhere); an event saved before then has made it.
  // The journal may still be in its making: no reference to it is taken
  // and dropped here unless the save waits.
  if (!AttentePremierAffichageOuverte()) {
    Sauver();
    return;
  }
  // The flag is cleared by the first save that succeeds, so the deferred call does nothing when an
  // event has already created the file. The captured reference keeps the journal alive until then.
  FNouveauASauver = true;
  RefPtr<TAdminServeurJournalEvenement> journal(this);
  DiffererJusquAuPremierAffichage([journal] {
    if (journal->FNouveauASauver) journal->Sauver();
  });
}

// Replaces the document and its events node together, as one must belong to the other. INDICEMAX
// starts at 0, so the first archive tried is number 1.
void TAdminServeurJournalEvenement::NouveauJournal() {
  FDocument = TXMLUtils::NouveauDocumentAvecRacine(kRootJournal);
  TDomNoeud precedents = TXMLUtils::AjouterNoeudFils(FDocument.Racine(), kPrecedentsJournal);
  precedents.SetAttribut(kIndiceMaxJournal, u"0");
  FNoeudEvenements = TXMLUtils::AjouterNoeudFils(FDocument.Racine(), kEvenementsJournal);
  FCharge = true;
}

// Serves journals whose list of archives has no INDICEMAX: the highest number is worked out from
// the entries' names, so that the search for a free number starts after them. An existing
// attribute is left as it is, and a list without entries gives 0.
void TAdminServeurJournalEvenement::CompleterIndiceMax() {
  TDomNoeud precedents = NoeudPrecedents();
  if (!precedents || precedents.AAttribut(kIndiceMaxJournal)) return;
  int32_t maximum = 0;
  for (TDomNoeud entree : EnfantsNommesJournal(precedents, kEntreeJournal)) {
    String nom = ExtraireNomFichier(Trim(entree.Texte()));
    const size_t point = nom.rfind(u'.');
    if (point != String::npos) nom.resize(point);
    // "JournalOperations_12.xml" has lost its extension by now, and what follows the underscore,
    // "12", is the number. Names without an underscore or a readable number are passed over.
    const size_t souligne = nom.find(u'_');
    if (souligne == String::npos) continue;
    int32_t valeur = 0;
    if (EssayerTexteEnInt32(nom.substr(souligne + 1), valeur) && valeur > maximum) maximum = valeur;
  }
  precedents.SetAttribut(kIndiceMaxJournal, IntToStr(maximum));
}

void TAdminServeurJournalEvenement::Ecrire(const std::vector<String>& ACategories, int32_t AStatut,
                                           StringView AMessage) {
  EcrireEvenement(ACategories, AStatut, AMessage, nullptr);
}

// The message comes from the object itself, as a journal event first and otherwise as a result. An
// object that is neither is journalled with an empty message.
void TAdminServeurJournalEvenement::EcrireObjet(const std::vector<String>& ACategories, int32_t AStatut,
                                                IFSSerialisableXml* AObjet) {
  String message;
  try {
    if (RefPtr<IEvenementJournal> evenement = QueryRef<IEvenementJournal>(AObjet)) {
      message = evenement->TexteJournal();
    } else if (RefPtr<IResultat> resultat = QueryRef<IResultat>(AObjet)) {
      message = resultat->GetMessage();
    }
  } catch (const Exception&) {
    // The event is still journalled, without its message.
  }
  EcrireEvenement(ACategories, AStatut, message, AObjet);
}

void TAdminServeurJournalEvenement::EcrireEvenement(const std::vector<String>& ACategories, int32_t AStatut,
                                                    StringView AMessage, IFSSerialisableXml* AObjet) {
  try {
    if (!FCharge) Charger();
    TDomNoeud evenement = FDocument.CreerElement(kEvenementJournal);
    String message(AMessage);
    if (AObjet) {
      try {
        TFSSerialisationXml::SerialiserDansXml(evenement, AObjet);
      } catch (const Exception& e) {
        // The event goes in without its object, and the failure is told.
        Signaler(Format(SJournalOperationsNonEnregistre, FCheminFichier, e.Message()));
      }
    }
    // Called after the object is serialised and before the standard fields are added, so the
    // completer receives an event holding the object's content but no category, status, message or
    // date from this method.
    if (FCompleteur) FCompleteur->Completer(evenement, message);
    for (const String& categorie : ACategories)
      TXMLUtils::AjouterNoeudTexte(evenement, kCategorieJournal, TexteXmlSurJournal(categorie));
    TXMLUtils::AjouterNoeudInt(evenement, kStatutJournal, AStatut);
    TXMLUtils::AjouterNoeudTexte(evenement, kMessageJournal, TexteXmlSurJournal(message));
    struct timespec maintenant{};
    clock_gettime(CLOCK_REALTIME, &maintenant);
    TXMLUtils::AjouterNoeudTexte(evenement, kDateJournal,
                                 DateJournalOperations(maintenant.tv_sec,
                                                       static_cast<int32_t>(maintenant.tv_nsec / 1000000)));
    // The event joins the tree only when fully built; an exception raised before this point leaves
    // no partial event in the journal.
    FNoeudEvenements.AjouterEnfant(evenement);
    // The split comes before the save so that a single write of the file records the new event,
    // the removed ones and the new archive entry. Decouper reports its own Exception failures, and
    // the event is then still saved.
    Decouper();
    Sauver();
  } catch (const Exception& e) {
    Signaler(Format(SJournalOperationsNonEnregistre, FCheminFichier, e.Message()));
  } catch (const std::exception& e) {
    Signaler(Format(SJournalOperationsNonEnregistre, FCheminFichier, FromUtf8(e.what())));
  }
}

void TAdminServeurJournalEvenement::Decouper() {
  try {
    const std::vector<TDomNoeud> evenements = EnfantsNommesJournal(FNoeudEvenements, kEvenementJournal);
    const int64_t n = static_cast<int64_t>(evenements.size());
    int64_t k = FNombreConserve;
    // The size is that of the last saved file, without the event just appended. A protected file
    // is not measured, as it does not hold this journal. Past the limit, 7 events give k = 3:
    // three are archived and four stay. A single event gives k = 0 and no split. Below the limit,
    // with 500 kept, the split waits for 1000 events.
    if (!FFichierProtege && TFile::GetSize(FCheminFichier) >= FTailleMax) k = n / 2;
    // An archive holds at least one event.
    if (k < 1 || n < 2 * k) return;
    TDomNoeud precedents = NoeudPrecedents();
    if (!precedents) precedents = FDocument.Racine().InsererAvant(FDocument.CreerElement(kPrecedentsJournal),
                                                                  FNoeudEvenements);
    // Makes room for the entry added below: with a maximum of 50 the bound passed is 49, which
    // leaves at most 48 entries, hence 49 after the split when every deletion succeeds.
    ElaguerListe(FNombreMaxJournaux - 1);

    // Without a readable INDICEMAX the search starts from -1, so number 0 is the first one tried.
    int32_t indice = -1;
    if (precedents.AAttribut(kIndiceMaxJournal) &&
        !EssayerTexteEnInt32(Trim(precedents.Attribut(kIndiceMaxJournal)), indice))
      indice = -1;
    int32_t numero = indice;
    String chemin;
    for (int32_t essai = 0; essai < kEssaisNumeroArchive && numero < INT32_MAX; ++essai) {
      ++numero;
      const String candidat = TPath::Make(FDossier, NomArchive(numero));
      if (!FichierJournalExiste(candidat)) {
        chemin = candidat;
        break;
      }
    }
    if (chemin.empty()) throw EFCreateError(Format(SJournalOperationsAucunNumeroLibre, indice));

    TDomDocument archive = TXMLUtils::NouveauDocument();
    archive.AjouterEnfant(archive.CreerInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
    // The whole root is added, then reduced to the first k events without the list of archives.
    // The live document must keep its own nodes throughout, since it is still in use if the
    // archive cannot be written.
    TDomNoeud racine = archive.AjouterEnfant(FDocument.Racine());
    TDomNoeud precedentsArchive = EnfantNommeJournal(racine, kPrecedentsJournal);
    if (precedentsArchive) racine.RetirerEnfant(precedentsArchive);
    TDomNoeud evenementsArchive = EnfantNommeJournal(racine, kEvenementsJournal);
    const std::vector<TDomNoeud> copies = EnfantsNommesJournal(evenementsArchive, kEvenementJournal);
    for (size_t i = static_cast<size_t>(k); i < copies.size(); ++i) evenementsArchive.RetirerEnfant(copies[i]);
    TDirectory::CreateDirectory(FDossier);
    // The archive is written before the live journal loses any event. If this throws, the events
    // and INDICEMAX stay as they were and the split can be tried again at a later write.
    CreerFichierExclusif(chemin, OctetsDocumentJournal(archive));

    precedents.SetAttribut(kIndiceMaxJournal, IntToStr(numero));
    for (int64_t i = 0; i < k; ++i) FNoeudEvenements.RetirerEnfant(evenements[static_cast<size_t>(i)]);
    TDomNoeud entree = FDocument.CreerElement(kEntreeJournal);
    entree.AjouterEnfant(FDocument.CreerTexte(NomArchive(numero)));
    // Inserted at the head to keep the list newest first, the order by which pages are numbered
    // and the oldest archives trimmed.
    precedents.InsererAvant(entree, precedents.PremierEnfant());
  } catch (const Exception& e) {
    Signaler(Format(SJournalOperationsArchivageImpossible, FDossier, e.Message()));
  }
}

// Goes from the end of the list, where the oldest entries are, down to index ABorne - 1. With a
// bound of 50, 52 entries lose indexes 51, 50 and 49 and 49 remain; 49 entries are left alone.
bool TAdminServeurJournalEvenement::ElaguerListe(int32_t ABorne) {
  TDomNoeud precedents = NoeudPrecedents();
  if (!precedents) return false;
  const std::vector<TDomNoeud> entrees = EnfantsNommesJournal(precedents, kEntreeJournal);
  const int32_t nombre = static_cast<int32_t>(entrees.size());
  if (nombre < ABorne) return false;
  bool retire = false;
  for (int32_t i = nombre - 1; i >= ABorne - 1 && i >= 0; --i) {
    const String chemin = CheminEntree(entrees[static_cast<size_t>(i)].Texte());
    // An entry that names no archive, or whose file is already gone, is simply dropped. When a
    // file cannot be deleted its entry stays, so the list does not lose track of it.
    if (!chemin.empty() && FichierJournalExiste(chemin) && !SupprimerFichierJournal(chemin)) break;
    precedents.RetirerEnfant(entrees[static_cast<size_t>(i)]);
    retire = true;
  }
  return retire;
}

void TAdminServeurJournalEvenement::Sauver() {
  if (FFichierProtege) {
    Signaler(Format(SJournalOperationsIllisibleConserve, FCheminFichier));
    return;
  }
  try {
    TDirectory::CreateDirectory(FDossier);
    TXMLUtils::SauverDocument(FDocument, FCheminFichier);
    // Reached only when the save succeeded; after a failure the pending first save is still due
    // and the last error is kept.
    FNouveauASauver = false;
    FDerniereErreur.clear();
  } catch (const Exception& e) {
    Signaler(Format(SJournalOperationsNonEnregistre, FCheminFichier, e.Message()));
  }
}

void TAdminServeurJournalEvenement::Signaler(const String& AMessage) {
  // Recorded before the subscriber is called, so the message can be read even without a subscriber
  // or when it throws.
  FDerniereErreur = AMessage;
  if (!FAbonneErreurs) return;
  try {
    FAbonneErreurs->SurErreurJournal(AMessage);
  } catch (const Exception&) {
    // A subscriber's failure does not make the journal's write fail.
  }
}

// Page 0 is the live journal and page N is entry N - 1 of the list, so page 1 is the newest
// archive. An archive page exists only while its file does.
bool TAdminServeurJournalEvenement::PageExiste(int32_t APage) const {
  if (APage == 0) return true;
  if (APage < 0) return false;
  const std::vector<TDomNoeud> entrees = EnfantsNommesJournal(NoeudPrecedents(), kEntreeJournal);
  if (static_cast<size_t>(APage) > entrees.size()) return false;
  const String chemin = CheminEntree(entrees[static_cast<size_t>(APage - 1)].Texte());
  return !chemin.empty() && FichierJournalExiste(chemin);
}

TDomNoeud TAdminServeurJournalEvenement::GetJournal(const std::vector<String>& ACategories, int32_t APage) {
  try {
    if (!FCharge) Charger();
    TDomNoeud precedents = NoeudPrecedents();
    if (!precedents || APage < 0) return {};
    TDomDocument archive;
    const TDomDocument* source = &FDocument;
    bool precedent = false;
    // "Next" goes towards older events: from page 0 it is the newest archive. "Previous" goes back
    // towards the live journal, so page 0 has none.
    bool suivant = PageExiste(APage + 1);
    if (APage >= 1) {
      if (!PageExiste(APage)) return {};
      precedent = PageExiste(APage - 1);
      const std::vector<TDomNoeud> entrees = EnfantsNommesJournal(precedents, kEntreeJournal);
      if (!archive.ChargerFichier(CheminEntree(entrees[static_cast<size_t>(APage - 1)].Texte()))) return {};
      source = &archive;
    }
    String termes;
    for (const String& categorie : ACategories) {
      String propre;
      // A double quote would end the quoted literal in the expression built below, so it is
      // dropped from the category along with slashes and dots.
      for (char16_t c : categorie)
        if (c != u'/' && c != u'.' && c != u'"') propre += c;
      if (!termes.empty()) termes += u" or ";
      termes += Format(u".=\"%s\"", propre);
    }
    // Categories A and B give /ROOT/EVENTS/EVENT/CATEGORIE[.="A" or .="B"]/.. where the last step
    // climbs back to the event. An event that has both is selected once, as an XPath node set
    // holds no duplicates. Without categories the condition is empty and each event is selected.
    const String condition = termes.empty() ? String() : Format(u"/%s[%s]/..", kCategorieJournal, termes);
    const String xpath = Format(u"/%s/%s/%s%s", kRootJournal, kEvenementsJournal, kEvenementJournal, condition);
    const std::vector<TDomNoeud> selection = source->SelectionnerNoeuds(xpath);

    // Each page gets a document of its own, freed with the next one read.
    auto lecture = std::make_unique<TDomDocument>();
    TDomNoeud page = lecture->CreerElement(kRootJournal);
    TXMLUtils::AjouterNoeudTexte(page, u"JOURNALPRECEDENT", precedent ? u"true" : u"false");
    TXMLUtils::AjouterNoeudTexte(page, u"JOURNALSUIVANT", suivant ? u"true" : u"false");
    TDomNoeud evenements = TXMLUtils::AjouterNoeudFils(page, kEvenementsJournal);
    for (TDomNoeud e : selection) evenements.AjouterEnfant(e);
    // Kept only once the page is complete, so a read that fails leaves the previous page in place.
    // The node returned belongs to this document and must not be used after the next successful
    // read.
    FDocumentLecture = std::move(lecture);
    return page;
  } catch (const Exception&) {
    return {};
  }
}

String TAdminServeurJournalEvenement::GetJournalXml(const std::vector<String>& ACategories, int32_t APage) {
  TDomNoeud page = GetJournal(ACategories, APage);
  return page ? page.Xml() : String();
}

// The extractor is given the path of the current file, not the document in memory, so events still
// waiting for a successful save are not in what it reads there. Without an extractor the result is
// empty.
String TAdminServeurJournalEvenement::GetExtractionJournal(const std::vector<String>& ADescripteur) {
  if (!FExtracteur) return {};
  return FExtracteur->Extraire(FCheminFichier, ADescripteur);
}

String TAdminServeurJournalEvenement::EncadrerMotCle(StringView ATexte) { return u"<*" + String(ATexte) + u"*>"; }

// A page that does not exist or cannot be read gives an empty document rather than an error.
TDomDocument TAdminServeurJournalEvenement::GetDocumentJournal(const std::vector<String>& ACategories,
                                                               int32_t APage) {
  TDomDocument document;
  TDomNoeud page = GetJournal(ACategories, APage);
  if (page) document.AjouterEnfant(page);
  return document;
}

// The extractor's text is parsed only when there is some, so having no extractor gives an empty
// document.
TDomDocument TAdminServeurJournalEvenement::GetDocumentExtractionJournal(const std::vector<String>& ADescripteur) {
  TDomDocument document;
  const String texte = GetExtractionJournal(ADescripteur);
  if (!texte.empty()) document.ChargerXml(texte);
  return document;
}

RefPtr<IAdminJournalEvenement> TFabriqueAdminJournalEvenement::Creer(IDossierSpecial* ADossierSpecial) {
  return New<TAdminServeurJournalEvenement>(ADossierSpecial);
}
