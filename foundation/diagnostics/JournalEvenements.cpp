#include "foundation/diagnostics/JournalEvenements.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "foundation/texts/Horloges.h"
#include "foundation/system/NVPath.h"
#include "foundation/system/OuvertureShell.h"
#include "platform/core/Format.h"
#include "platform/core/WinError.h"
#include "platform/system/SettingsRoot.h"

namespace {

String CheminProgramme() {
  std::string exe(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  return n > 0 ? CheminDepuisNatif(std::string_view(exe.data(), static_cast<size_t>(n))) : String();
}

// A source name made safe as a file name: "/" and control characters become "_".
std::string NomFichierSource(StringView source) {
  std::string nom = ToUtf8(source);
  for (char& c : nom)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
  if (nom.empty() || nom == "." || nom == "..") nom = "_" + nom;
  return nom + ".journal";
}

std::string Echapper(StringView texte) {
  std::string octets = ToUtf8(texte), resultat;
  static const char* hexa = "0123456789ABCDEF";
  for (unsigned char c : octets) {
    if (c < 0x20 || c == '%' || c == 0x7F) {
      resultat += '%';
      resultat += hexa[c >> 4];
      resultat += hexa[c & 15];
    } else {
      resultat += static_cast<char>(c);
    }
  }
  return resultat;
}

int ValeurHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Desechapper(const std::string& texte, String& resultat) {
  std::string octets;
  for (size_t i = 0; i < texte.size(); ++i) {
    if (texte[i] != '%') {
      octets += texte[i];
      continue;
    }
    if (i + 2 >= texte.size()) return false;
    int h = ValeurHexa(texte[i + 1]), l = ValeurHexa(texte[i + 2]);
    if (h < 0 || l < 0) return false;
    octets += static_cast<char>(h * 16 + l);
    i += 2;
  }
  resultat = FromUtf8(octets);
  return true;
}

// A number field as the writer writes it: decimal digits only, at most
// `maximum` (a sign, blanks, trailing characters or a value out of the
// field's range make the record unreadable, not another number).
bool LireNombre(const std::string& texte, uint64_t maximum, uint64_t& valeur) {
  if (texte.empty() || texte.size() > 10) return false;
  valeur = 0;
  for (char c : texte) {
    if (c < '0' || c > '9') return false;
    valeur = valeur * 10 + static_cast<uint64_t>(c - '0');
  }
  return valeur <= maximum;
}

// Appends one whole record under an exclusive lock; false on any failure.
bool Ajouter(const std::string& fichier, const std::string& ligne) {
  int fd = open(fichier.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = false;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      return false;
    }
  }
  ssize_t n;
  do n = write(fd, ligne.data(), ligne.size());
  while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(ligne.size())) {
    ok = true;
  } else if (n > 0) {
    // A short write (disk full): take the torn record back so readers never see it.
    off_t fin = lseek(fd, 0, SEEK_END);
    if (fin >= n) (void)!ftruncate(fd, fin - n);
  }
  flock(fd, LOCK_UN);
  close(fd);
  return ok;
}

}  // namespace

std::string FichierJournalEvenements(StringView ANomSource) {
  return (SettingsAreaFolder(SettingsArea::EventLog) / NomFichierSource(ANomSource)).string();
}

std::vector<TypeEvenementJournal> LireJournalEvenements(StringView ANomSource) {
  std::vector<TypeEvenementJournal> evenements;
  std::ifstream flux(FichierJournalEvenements(ANomSource), std::ios::binary);
  std::string ligne;
  while (std::getline(flux, ligne)) {
    std::vector<std::string> champs;
    std::stringstream ss(ligne);
    std::string champ;
    while (std::getline(ss, champ, '\t')) champs.push_back(champ);
    if (champs.size() == 4 && !ligne.empty() && ligne.back() == '\t') champs.emplace_back();
    if (champs.size() != 5) continue;
    TypeEvenementJournal e;
    uint64_t type = 0, categorie = 0, identifiant = 0;
    if (!LireNombre(champs[1], UINT16_MAX, type) || !LireNombre(champs[2], UINT16_MAX, categorie) ||
        !LireNombre(champs[3], UINT32_MAX, identifiant) || !Desechapper(champs[4], e.Message))
      continue;
    e.DateUtc = FromUtf8(champs[0]);
    e.Type = static_cast<uint16_t>(type);
    e.Categorie = static_cast<uint16_t>(categorie);
    e.Identifiant = static_cast<uint32_t>(identifiant);
    evenements.push_back(std::move(e));
  }
  return evenements;
}

// ---------------------------------------------------------------------------

TEventLogger::TEventLogger(StringView ANomExecutable, StringView AMillesime) {
  String nom = ExtraireNomFichier(ANomExecutable);
  size_t point = nom.rfind(u'.');
  if (point != String::npos && point > 0) nom.resize(point);
  FNomSource = nom + u" " + String(AMillesime);
}

TEventLogger::~TEventLogger() { FHandleMessage.clear(); }

void TEventLogger::LogMessage(StringView AMessage, uint16_t AEventType, uint32_t AMessageID, uint16_t ACategorie) {
  try {
    if (FHandleMessage.empty()) {
      if (EnsureSettingsAreaFolder(SettingsArea::EventLog).empty()) return;
      FHandleMessage = FichierJournalEvenements(FNomSource);
    }
    std::string ligne = ToUtf8(MsEnTexteIso(MaintenantUtcMs())) + "\t" + std::to_string(AEventType) + "\t" +
                        std::to_string(ACategorie) + "\t" + std::to_string(AMessageID) + "\t" + Echapper(AMessage) +
                        "\n";
    Ajouter(FHandleMessage, ligne);
  } catch (...) {
    // The journal is silent about its own failures.
  }
}

void TEventLogger::EcrireMessageErreur(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie) {
  LogMessage(AMessage, EVENTLOG_ERROR_TYPE, AMessageID, ACategorie);
}
void TEventLogger::EcrireMessageAvertissement(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie) {
  LogMessage(AMessage, EVENTLOG_WARNING_TYPE, AMessageID, ACategorie);
}
void TEventLogger::EcrireMessageInformation(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie) {
  LogMessage(AMessage, EVENTLOG_INFORMATION_TYPE, AMessageID, ACategorie);
}
void TEventLogger::EcrireMessageSuccesSecurite(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie) {
  LogMessage(AMessage, EVENTLOG_AUDIT_SUCCESS, AMessageID, ACategorie);
}
void TEventLogger::EcrireMessageEchecSecurite(StringView AMessage, uint32_t AMessageID, uint16_t ACategorie) {
  LogMessage(AMessage, EVENTLOG_AUDIT_FAILURE, AMessageID, ACategorie);
}

// ---------------------------------------------------------------------------

TJournalEvenementsWindows::TJournalEvenementsWindows(StringView AMillesime)
    : TJournalEvenementsWindows(CheminProgramme(), AMillesime) {}

TJournalEvenementsWindows::TJournalEvenementsWindows(StringView ANomExecutable, StringView AMillesime)
    : TAvecInterfaces(true), FLogger(new TEventLogger(ANomExecutable, AMillesime)) {}

TJournalEvenementsWindows::~TJournalEvenementsWindows() { delete FLogger; }

void TJournalEvenementsWindows::Ecrire(StringView ACategorie, StringView ANiveau, StringView ATexte,
                                       StringView ADetail) {
  String message = String(ACategorie) + u"\r\n" + String(ATexte) + u"\r\n" + String(ADetail) + u"\r\n";
  uint32_t identifiant = ACategorie == u"Application" ? 10 : 1;
  uint16_t type = EVENTLOG_ERROR_TYPE;
  if (ANiveau == LoadResString(SNiveauJournalInformations))
    type = EVENTLOG_INFORMATION_TYPE;
  else if (ANiveau == LoadResString(SNiveauJournalAvertissement))
    type = EVENTLOG_WARNING_TYPE;
  else if (ANiveau == LoadResString(SNiveauJournalSuccesSecurite))
    type = EVENTLOG_AUDIT_SUCCESS;
  else if (ANiveau == LoadResString(SNiveauJournalEchecSecurite))
    type = EVENTLOG_AUDIT_FAILURE;
  FLogger->LogMessage(message, type, identifiant, 0);
}

bool TJournalEvenementsWindows::AfficherJournal() {
  // The viewer of our journal is the desktop's handler of its file; an empty
  // journal is created first so that the viewer opens even before any event.
  String fichier = CheminDepuisNatif(FichierJournalEvenements(FLogger->NomSource()));
  DWORD code = ERROR_SUCCESS;
  if (EnsureSettingsAreaFolder(SettingsArea::EventLog).empty()) {
    code = GetLastError();
  } else {
    int fd = open(ToUtf8(fichier).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) code = ErrnoToWinError(errno);
    else close(fd);
  }
  if (code == ERROR_SUCCESS) {
    String raison;
    if (OuvrirDocument(fichier, u"open", &raison)) return true;
    throw Exception(SJournalImpossibleDeLancer, fichier, static_cast<int32_t>(ERROR_FILE_NOT_FOUND), raison);
  }
  if (code == ERROR_SUCCESS) code = ERROR_PATH_NOT_FOUND;
  throw Exception(SJournalImpossibleDeLancer, fichier, static_cast<int32_t>(code), SysErrorMessage(code));
}
