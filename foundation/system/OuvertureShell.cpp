/*
 * Hands links, files and folders to xdg-open, and print jobs to lp, as separate processes. A
 * request is trimmed and checked, then Lancer spawns the program and leaves a detached thread to
 * wait for its end. Failures up to the spawn go back to the caller as a return value, message and
 * code; later ones reach the reporter, which sits behind a mutex because several watching threads
 * may need it at once. A document that is not an existing path but holds a colon may be passed on
 * to the link route.
 */
#include "foundation/system/OuvertureShell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "platform/core/WinError.h"

extern char** environ;

namespace {

constexpr DWORD kAucuneAssociation = 1155;  // ERROR_NO_ASSOCIATION
NV_RESOURCESTRING(SAucuneAssociation, u"Aucune application n'est associée au fichier spécifié pour cette opération.");

// Everything up to and including the space counts, so tabs and line ends are trimmed too, as is
// DEL.
bool EstBlancOuControle(char16_t c) { return c <= u' ' || c == 0x7F; }

String RognerBlancsEtControles(StringView s) {
  size_t debut = 0, fin = s.size();
  while (debut < fin && EstBlancOuControle(s[debut])) ++debut;
  while (fin > debut && EstBlancOuControle(s[fin - 1])) --fin;
  return String(s.substr(debut, fin - debut));
}

bool CommencePar(StringView s, StringView prefixe) {
  return s.size() >= prefixe.size() && SameText(s.substr(0, prefixe.size()), prefixe);
}

// The reporter of the handlers' failures, alive for the whole process: a
// watching thread may still end after the static objects are gone.
struct Signalement {
  std::mutex verrou;
  TSignalementOuverture fonction;
};

Signalement& LeSignalement() {
  static Signalement* s = new Signalement;
  return *s;
}

void Signaler(const String& message) {
  TSignalementOuverture fonction;
  {
    // Only the copy is made under the lock. The reporter runs outside it, so it may take its time
    // or install another reporter without a deadlock.
    std::lock_guard verrou(LeSignalement().verrou);
    fonction = LeSignalement().fonction;
  }
  if (fonction) {
    fonction(message);
  } else {
    std::fprintf(stderr, "%s\n", ToUtf8(message).c_str());
  }
}

// Starts the program with its arguments, without a shell; a thread reaps it
// (it never lingers as a zombie) and says in words a failed end.
DWORD Lancer(const std::vector<std::string>& arguments, TGenreOuverture genre, const String& quoi) {
  std::vector<char*> argv;
  // The pointers borrow the strings of `arguments`, which outlive the spawn call; the null added
  // after them ends the list.
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself rather than setting errno.
  if (rc != 0) return ErrnoToWinError(rc);
  // Everything is captured by value, because the caller has usually returned long before the
  // program ends.
  std::thread([pid, genre, quoi] {
    int statut = 0;
    // A wait interrupted by a signal is simply taken up again.
    while (waitpid(pid, &statut, 0) < 0) {
      if (errno != EINTR) return;  // reaped elsewhere: nothing to tell
    }
    if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) Signaler(MessageOuvertureEchouee(genre, quoi, statut));
  }).detach();
  return ERROR_SUCCESS;
}

// The desktop's handler missing: the reason says what to install.
bool SansOuvreur(String* message, DWORD* code, StringView quoi) {
  if (code) *code = kAucuneAssociation;
  if (message) *message = Format(SOuvertureImpossible, quoi, LoadResString(SOuvreurBureauAbsent));
  return false;
}

// A missing association has its own text here; other codes use the system's message.
bool Echec(String* message, StringView quoi, DWORD code) {
  if (message)
    *message = Format(SOuvertureImpossible, quoi,
                      code == kAucuneAssociation ? LoadResString(SAucuneAssociation) : SysErrorMessage(code));
  return false;
}

// Whether the text begins with a scheme ("name:", the name a letter then
// letters, digits, "+", "-" or "."), refused or not.
bool APourSchema(StringView s) {
  // Only the text before the first colon is judged: "mailto:x" has a scheme, while "1a:x" (digit
  // first) and ":x" (empty name) have none.
  const size_t deuxPoints = s.find(u':');
  if (deuxPoints == StringView::npos || deuxPoints == 0) return false;
  auto lettre = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  auto chiffre = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  if (!lettre(s[0])) return false;
  for (size_t i = 1; i < deuxPoints; ++i)
    if (!lettre(s[i]) && !chiffre(s[i]) && s[i] != u'+' && s[i] != u'-' && s[i] != u'.') return false;
  return true;
}

// A text without a scheme that starts as a host name does ("exemple.org") is a
// web address: "http://" goes in front. Nothing else is completed: a refused
// scheme stays refused, and a path (starting with "/", "\\" or ".") or an
// option ("-x") is not taken for a host.
String CompleterAdresseWeb(const String& s) {
  if (s.empty() || APourSchema(s)) return s;
  const char16_t c = s[0];
  // Characters above 0x7F count as a host's start, so accented names are completed as well.
  const bool debutHote = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c > 0x7F;
  return debutHote ? u"http://" + s : s;
}

}  // namespace

String MessageOuvertureEchouee(TGenreOuverture AGenre, StringView AQuoi, int AStatut) {
  // A program killed by a signal has no exit code; -1 matches neither 2 nor 3, so it is worded as
  // a failed program.
  const int code = WIFEXITED(AStatut) ? WEXITSTATUS(AStatut) : -1;
  // xdg-open's codes: 2 the file is missing, 3 nothing here handles it;
  // anything else, the program it chose failed.
  const bool disparu = code == 2, aucun = code == 3;
  switch (AGenre) {
    case TGenreOuverture::Lien:
      return Format(SLienNonOuvert, AQuoi, LoadResString(aucun ? SAucunNavigateur : SNavigateurEnEchec));
    case TGenreOuverture::Dossier:
      return Format(SDossierNonOuvert, AQuoi,
                    LoadResString(disparu ? SDossierDisparu
                                          : aucun ? SAucunGestionnaireFichiers : SGestionnaireFichiersEnEchec));
    case TGenreOuverture::Impression:
      // The codes 2 and 3 belong to xdg-open, so a failed lp gets one wording whatever its status.
      return Format(SFichierNonImprime, AQuoi, ExtraireDossier(AQuoi));
    case TGenreOuverture::Fichier:
      break;
  }
  if (disparu) return Format(SFichierDisparu, AQuoi, ExtraireDossier(AQuoi));
  return Format(SFichierNonOuvert, AQuoi, LoadResString(aucun ? SAucunProgrammeFichier : SProgrammeFichierEnEchec),
                ExtraireDossier(AQuoi));
}

TSignalementOuverture DefinirSignalementOuverture(TSignalementOuverture ASignalement) {
  std::lock_guard verrou(LeSignalement().verrou);
  // After the swap the parameter holds the previous reporter, which is returned for the caller to
  // restore later.
  std::swap(LeSignalement().fonction, ASignalement);
  return ASignalement;
}

bool OuvreurDuBureauPresent() {
  const char* chemin = ::getenv("PATH");
  const std::string dossiers = chemin ? chemin : "";
  size_t debut = 0;
  for (;;) {
    const size_t fin = dossiers.find(':', debut);
    std::string dossier = dossiers.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
    // An empty PATH entry means the current folder. An unset or empty PATH is read as one such
    // entry.
    if (dossier.empty()) dossier = ".";
    const std::string candidat = dossier + "/xdg-open";
    struct stat st {};
    // A folder named xdg-open, or a file without execute permission, does not count, and the
    // search moves on.
    if (::stat(candidat.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidat.c_str(), X_OK) == 0)
      return true;
    if (fin == std::string::npos) return false;
    debut = fin + 1;
  }
}

bool VerifierLienInternet(StringView texte, String& lien, String& message) {
  lien = RognerBlancsEtControles(texte);
  message.clear();
  if (lien.empty()) return false;
  for (char16_t c : lien) {
    // The ends are already trimmed, so this finds control characters inside: "a\tb" is refused
    // here, while the space in "a b" passes.
    if (c < u' ' || c == 0x7F) {
      message = Format(SLienInternetCaracteres, lien);
      return false;
    }
  }
  // Kept so that a refusal quotes what the user gave, not the completed address.
  const String texteDonne = lien;
  lien = CompleterAdresseWeb(lien);
  bool web = (CommencePar(lien, u"http://") && lien.size() > 7) || (CommencePar(lien, u"https://") && lien.size() > 8);
  bool courriel = CommencePar(lien, u"mailto:") && lien.size() > 7;
  if (!web && !courriel) {
    message = Format(SLienInternetRefuse, texteDonne);
    return false;
  }
  return true;
}

bool OuvrirLienInternet(StringView lien, String* message, DWORD* code) {
  // Set first, so a refused link leaves the code at success and only the return value and message
  // tell of it.
  if (code) *code = ERROR_SUCCESS;
  String propre, raison;
  if (!VerifierLienInternet(lien, propre, raison)) {
    if (message) *message = raison;
    return false;
  }
  // Checked before spawning, so that a missing xdg-open yields the advice on what to install
  // rather than a bare system error.
  if (!OuvreurDuBureauPresent()) return SansOuvreur(message, code, propre);
  if (DWORD e = Lancer({"xdg-open", ToUtf8(propre)}, TGenreOuverture::Lien, propre)) {
    if (code) *code = e;
    return Echec(message, propre, e);
  }
  if (message) message->clear();
  return true;
}

bool OuvrirDocument(StringView document, StringView verbe, String* message, DWORD* code) {
  if (code) *code = ERROR_SUCCESS;
  auto echec = [&](DWORD e) {
    if (code) *code = e;
    return Echec(message, RognerBlancsEtControles(document), e);
  };
  String propre = RognerBlancsEtControles(document);
  std::string natif;
  struct stat st {};
  // Existence is tested before any link handling, so an existing file with a colon in its name
  // opens as a file.
  bool existe = EssayerCheminNatif(propre, natif) && !natif.empty() && stat(natif.c_str(), &st) == 0;
  if (!existe) {
    // The verb is dropped on this route: a link is opened even when "print" was asked.
    if (propre.find(u':') != String::npos && !APropreLecteur(propre)) return OuvrirLienInternet(propre, message, code);
    return echec(ERROR_FILE_NOT_FOUND);
  }
  // Taken before "./" may be added below, so a later failure message shows the plain path.
  const String chemin = FromUtf8(natif);
  if (verbe.empty() || SameText(verbe, u"open") || SameText(verbe, u"edit") || SameText(verbe, u"explore")) {
    // A name starting with "-" would read as an option: make it a path.
    if (natif[0] == '-') natif = "./" + natif;
    if (!OuvreurDuBureauPresent()) return SansOuvreur(message, code, propre);
    const TGenreOuverture genre = S_ISDIR(st.st_mode) ? TGenreOuverture::Dossier : TGenreOuverture::Fichier;
    if (DWORD e = Lancer({"xdg-open", natif}, genre, chemin)) return echec(e);
  } else if (SameText(verbe, u"print") && S_ISREG(st.st_mode)) {
    // The "--" ends lp's options, so a name starting with "-" needs no "./" here.
    if (DWORD e = Lancer({"lp", "--", natif}, TGenreOuverture::Impression, chemin)) return echec(e);
  } else {
    // Reached by unknown verbs, and by "print" on anything but a regular file, such as a folder.
    return echec(kAucuneAssociation);
  }
  if (message) message->clear();
  return true;
}

bool OuvrirEtSignalerEchec(StringView document, StringView verbe) {
  String message;
  if (OuvrirDocument(document, verbe, &message)) return true;
  if (!message.empty()) Signaler(message);
  return false;
}

bool OuvrirLienEtSignalerEchec(StringView lien) {
  String message;
  if (OuvrirLienInternet(lien, &message)) return true;
  // A blank link leaves the message empty and is passed over in silence.
  if (!message.empty()) Signaler(message);
  return false;
}
