#include "foundation/diagnostics/Debogage.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "platform/system/Threads.h"

NV_RESOURCESTRING(SAssertionNonValide, u"Assertion non valide : ");
NV_RESOURCESTRING(SAucunMessageAssertion, u"(Aucun message)");
NV_RESOURCESTRING(SLigneAssertion, u" (ligne ");
NV_RESOURCESTRING(SConfirmationDesactivation, u"Etes vous certains de vouloir désactiver cette assertion ?\r\n\r\n");
NV_RESOURCESTRING(SLigneConfirmation, u"Ligne : ");
NV_RESOURCESTRING(SBoutonArreter, u"Arrêter (INT3)");
NV_RESOURCESTRING(SBoutonContinuer, u"Continuer");
NV_RESOURCESTRING(SBoutonToujoursIgnorer, u"Tjs ignorer");
NV_RESOURCESTRING(STitreConfirmation, u"Confirmation");
NV_RESOURCESTRING(SRevenirEcranPrecedent, u"(Cliquez sur \"Non\" pour revenir à l'écran précédent)");
NV_RESOURCESTRING(STitreOperationImpossible, u"Opération impossible");
NV_RESOURCESTRING(SAucunDebogueur,
                  u"Aucun débugger n'a été détecté.\r\nVeuiller attacher un debugger au processus actuel.\r\n\r\n");

namespace {

std::mutex& VerrouOptions() {
  static std::mutex m;
  return m;
}
TOptionsDebogage& Options() {
  static TOptionsDebogage options;
  return options;
}

IAfficheurBoitesDebogage* gAfficheur = nullptr;
TGestionnaireAssertionProc gGestionnaire = &GestionnaireAssertionStandard;
TGestionnaireAssertionProc gPrecedent = nullptr;
NV_JONCTION_PROCESSUS(gAfficheur, gAfficheur);
NV_JONCTION_PROCESSUS(gGestionnaire, gGestionnaire == &GestionnaireAssertion);
// The handler the installed one replaced, put back on its removal.
NV_PAS_UNE_JONCTION(gPrecedent);
TypeEnsemble<uint32_t> gIgnorees;
thread_local uintptr_t tAdresseException = 0;

String ProgrammeCourant() {
  std::string exe(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  return n > 0 ? CheminDepuisNatif(std::string_view(exe.data(), static_cast<size_t>(n))) : String();
}

}  // namespace

void DefinirOptionsDebogage(const TOptionsDebogage& AOptions) {
  std::lock_guard<std::mutex> verrou(VerrouOptions());
  Options() = AOptions;
}

TOptionsDebogage OptionsDebogage() {
  std::lock_guard<std::mutex> verrou(VerrouOptions());
  return Options();
}

// ---------------------------------------------------------------------------
// Message boxes

IAfficheurBoitesDebogage* DefinirAfficheurBoitesDebogage(IAfficheurBoitesDebogage* AAfficheur) {
  IAfficheurBoitesDebogage* precedent = gAfficheur;
  gAfficheur = AAfficheur;
  return precedent;
}

int32_t MessageBoxBoutonsNommes(StringView ACaption, StringView AText, uint32_t AStyle,
                                const TypeNomsBoutons& ANoms) {
  // The other threads keep running: see the header.
  if (!gAfficheur) return 0;
  return gAfficheur->Afficher(ACaption, AText, AStyle | MB_TASKMODAL, ANoms);
}

int32_t MessageBoxSuspendue(StringView ACaption, StringView AText, uint32_t AStyle) {
  return MessageBoxBoutonsNommes(ACaption, AText, AStyle, TypeNomsBoutons());
}

// ---------------------------------------------------------------------------
// Debugger

bool DebogueurPresent() {
  std::ifstream statut("/proc/self/status");
  std::string ligne;
  while (std::getline(statut, ligne)) {
    if (ligne.rfind("TracerPid:", 0) == 0) {
      try {
        return std::stol(ligne.substr(10)) != 0;
      } catch (const std::exception&) {
        return false;
      }
    }
  }
  return false;
}

void PointArretDebogueur() { std::raise(SIGTRAP); }

void SortieDebogueur(StringView ATexte) {
  if (!DebogueurPresent()) return;
  std::string texte = ToUtf8(ATexte) + "\n";
  (void)!write(STDERR_FILENO, texte.data(), texte.size());
}

std::vector<uint32_t> ListerThreadsProcessus(bool AInclureCourant) {
  std::vector<uint32_t> threads;
  uint32_t courant = static_cast<uint32_t>(syscall(SYS_gettid));
  if (DIR* dossier = opendir("/proc/self/task")) {
    while (dirent* entree = readdir(dossier)) {
      char* fin = nullptr;
      unsigned long id = std::strtoul(entree->d_name, &fin, 10);
      if (fin == entree->d_name || *fin != '\0') continue;
      if (!AInclureCourant && id == courant) continue;
      threads.push_back(static_cast<uint32_t>(id));
    }
    closedir(dossier);
  }
  return threads;
}

int32_t DemanderArretDebogueur(StringView ATitre, StringView AMessage, StringView AConfirmation) {
  TypeNomsBoutons noms;
  noms.Nom[IDYES] = LoadResString(SBoutonArreter);
  noms.Nom[IDNO] = LoadResString(SBoutonContinuer);
  noms.Nom[IDCANCEL] = LoadResString(SBoutonToujoursIgnorer);
  for (;;) {
    int32_t reponse = MessageBoxBoutonsNommes(ATitre, AMessage, MB_YESNOCANCEL | MB_ICONERROR, noms);
    if (reponse == IDCANCEL) {
      String texte = String(AConfirmation) + u"\r\n\r\n" + LoadResString(SRevenirEcranPrecedent);
      if (MessageBoxSuspendue(LoadResString(STitreConfirmation), texte, MB_YESNO | MB_ICONQUESTION) == IDYES)
        return 2;
    } else if (reponse == IDYES) {
      if (DebogueurPresent()) return 1;
      String texte = LoadResString(SAucunDebogueur) + ProgrammeCourant() + u" (" + IntToStr(getpid()) + u")";
      if (MessageBoxSuspendue(LoadResString(STitreOperationImpossible), texte, MB_ICONERROR) == 0) return 0;
    } else {
      return 0;  // No, or no box could be shown
    }
  }
}

// ---------------------------------------------------------------------------
// Assertions

void GestionnaireAssertionStandard(StringView AMessage, StringView AFichier, int32_t ALigne, uintptr_t) {
  String message = AMessage.empty() ? LoadResString(SAssertionFailed) : String(AMessage);
  throw EAssertionFailed(Format(SAssertError, message, AFichier, ALigne));
}

TGestionnaireAssertionProc GestionnaireAssertionCourant() { return gGestionnaire; }

TGestionnaireAssertionProc DefinirGestionnaireAssertion(TGestionnaireAssertionProc AGestionnaire) {
  TGestionnaireAssertionProc precedent = gGestionnaire;
  gGestionnaire = AGestionnaire ? AGestionnaire : &GestionnaireAssertionStandard;
  return precedent;
}

void InstallerGestionnaireAssertion() {
  gIgnorees.Clear();
  if (gGestionnaire == &GestionnaireAssertion) return;
  gPrecedent = gGestionnaire;
  gGestionnaire = &GestionnaireAssertion;
}

void DesinstallerGestionnaireAssertion() {
  gIgnorees.Clear();
  if (gGestionnaire != &GestionnaireAssertion) return;
  gGestionnaire = gPrecedent ? gPrecedent : &GestionnaireAssertionStandard;
  gPrecedent = nullptr;
}

const TypeEnsemble<uint32_t>& AssertionsIgnorees() { return gIgnorees; }

void GestionnaireAssertion(StringView AMessage, StringView AFichier, int32_t ALigne, uintptr_t AAdresse) {
  TOptionsDebogage options = OptionsDebogage();
  uint8_t mode = GetCurrentThreadId() == MainThreadID() ? options.OptionAssertThreadPrincipal
                                                         : options.OptionAssertAutreThread;
  if (mode == ModeAssertStd) {
    TGestionnaireAssertionProc precedent = gPrecedent ? gPrecedent : &GestionnaireAssertionStandard;
    precedent(AMessage, AFichier, ALigne, AAdresse);
    return;
  }
  if (mode == ModeAssertDialogue) {
    uint32_t cle = static_cast<uint32_t>(AAdresse);
    if (gIgnorees.Contains(cle)) return;
    SortieDebogueur(u"Assertion non valide " + String(AFichier) + u"(" + IntToStr(ALigne) + u") :" +
                    String(AMessage));
    String emplacement = ExtraireNomFichier(AFichier) + LoadResString(SLigneAssertion) + IntToStr(ALigne) + u")";
    String message = Trim(AMessage), titre, texte;
    if (!message.empty()) {
      texte = String(AMessage);
      titre = texte == LoadResString(SAssertionFailed) ? texte : LoadResString(SAssertionNonValide) + texte;
    } else {
      texte = LoadResString(SAucunMessageAssertion);
      titre = LoadResString(SAssertionNonValide) + emplacement;
    }
    String corps = emplacement + u"\r\n\r\n" + texte;
    String confirmation =
        LoadResString(SConfirmationDesactivation) + String(AFichier) + u"\r\n" + LoadResString(SLigneConfirmation) +
        IntToStr(ALigne);
    switch (DemanderArretDebogueur(titre, corps, confirmation)) {
      case 2: gIgnorees.Add(cle); return;
      case 1: break;
      default: return;
    }
  }
  if (DebogueurPresent()) PointArretDebogueur();
}

void Assertion(bool ACondition, StringView AMessage, std::source_location AOu) {
  if (ACondition) return;
  uintptr_t adresse = reinterpret_cast<uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0)));
  gGestionnaire(AMessage, FromUtf8(AOu.file_name()), static_cast<int32_t>(AOu.line()), adresse);
}

// ---------------------------------------------------------------------------
// Addresses

String AdresseHexa(uintptr_t AAdresse) { return IntToHex(static_cast<uint64_t>(AAdresse), 16); }

String AdresseDansModule(uintptr_t AAdresse, bool AFallbackHexa) {
  Dl_info info{};
  if (AAdresse != 0 && dladdr(reinterpret_cast<void*>(AAdresse), &info) != 0 && info.dli_fbase &&
      AAdresse >= reinterpret_cast<uintptr_t>(info.dli_fbase)) {
    // The main program may come back without a name: take it from /proc.
    String nom = info.dli_fname && info.dli_fname[0] != '\0' ? ExtraireNomFichier(CheminDepuisNatif(info.dli_fname))
                                                              : ExtraireNomFichier(ProgrammeCourant());
    uintptr_t decalage = AAdresse - reinterpret_cast<uintptr_t>(info.dli_fbase);
    return nom + u"+" + IntToHex(static_cast<uint64_t>(decalage), 1);
  }
  return AFallbackHexa ? AdresseHexa(AAdresse) : String();
}

void NoterAdresseExceptionCourante(uintptr_t AAdresse) { tAdresseException = AAdresse; }

String AdresseExceptionCourante() { return AdresseDansModule(tAdresseException, true); }

// ---------------------------------------------------------------------------
// Evaluation buffer

namespace {

struct TEtatTampon {
  std::mutex Verrou;
  std::map<uint32_t, String> Textes;
  uint32_t Suivant = 1;
};

std::mutex gVerrouCreation;
TEtatTampon* gTampon = nullptr;
bool gTamponFinalise = false;

TEtatTampon& Tampon() {
  std::lock_guard<std::mutex> verrou(gVerrouCreation);
  if (gTamponFinalise) throw Exception(STamponEvaluationsDetruit);
  if (!gTampon) {
    gTampon = new TEtatTampon();
    TClasseFinalisable::Recenser<TTamponEvaluationsDebogueur>(cfFinalisationPrecoce);
  }
  return *gTampon;
}

}  // namespace

uint32_t TTamponEvaluationsDebogueur::AjouterEvaluation(StringView AEvaluation) {
  TEtatTampon& tampon = Tampon();
  if (AEvaluation.empty()) return 0;
  std::lock_guard<std::mutex> verrou(tampon.Verrou);
  uint32_t numero = tampon.Suivant++;
  tampon.Textes[numero] = String(AEvaluation);
  return numero;
}

String TTamponEvaluationsDebogueur::GetEvaluation(uint32_t AIndice) {
  TEtatTampon& tampon = Tampon();
  if (AIndice == 0) return String();
  std::lock_guard<std::mutex> verrou(tampon.Verrou);
  auto it = tampon.Textes.find(AIndice);
  if (it == tampon.Textes.end()) throw EListError(SEvaluationAbsente);
  return it->second;
}

int32_t TTamponEvaluationsDebogueur::TailleEvaluation(uint32_t AIndice) {
  String texte = GetEvaluation(AIndice);
  size_t apostrophes = 0;
  for (char16_t c : texte)
    if (c == u'\'') ++apostrophes;
  return static_cast<int32_t>(texte.size() + apostrophes + 2);
}

void TTamponEvaluationsDebogueur::Finaliser() {
  std::lock_guard<std::mutex> verrou(gVerrouCreation);
  delete gTampon;
  gTampon = nullptr;
  gTamponFinalise = true;
}

// ---------------------------------------------------------------------------
// Inspector data

void TDbgCommandList::AddCommand(StringView AName, TDbgCommand::TCmdProc AExecute, int32_t ATag, void* AData) {
  TDbgCommand commande;
  commande.Name = String(AName);
  commande.Execute = AExecute;
  commande.Tag = ATag;
  commande.Data = AData;
  push_back(std::move(commande));
}

void TypeDicoDebug::AppendOrSetValueDbg(TypeDebugGenerique ADbg, StringView AValue) {
  auto it = find(ADbg);
  if (it != end())
    it->second += u"<br>" + String(AValue);
  else
    emplace(ADbg, String(AValue));
}

void TypeDicoDebug::MergeAndFreeDico(TypeDicoDebug*& ANew) {
  if (!ANew) return;
  for (const auto& [cle, valeur] : *ANew) AppendOrSetValueDbg(cle, valeur);
  delete ANew;
  ANew = nullptr;
}

String TexteRect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom) {
  return Format(u"(%d,%d) (%d,%d)", ALeft, ATop, ARight, ABottom);
}

String TexteErreurHtml(StringView ATexte) {
  return u"<div style=\"color: red; font-weight: bold;\">" + String(ATexte) + u"</div>";
}

namespace {
std::mutex gVerrouImages;
std::map<TDebuggerListeImage::TDebugType, std::set<String>> gImages;

void TracerImage(TDebuggerListeImage::TDebugType type, StringView texte) {
  if (texte.empty() || !OptionsDebogage().EspionStructureNorvane) return;
  std::lock_guard<std::mutex> verrou(gVerrouImages);
  gImages[type].insert(String(texte));
}
}  // namespace

void TDebuggerListeImage::TraceArdelFontChar(StringView AChars) { TracerImage(dtArdelChar, AChars); }
void TDebuggerListeImage::TraceImgRessource(StringView AImgRes) { TracerImage(dtPng, AImgRes); }
void TDebuggerListeImage::TraceTexteBrut(StringView ATexte) { TracerImage(dtTextBrut, ATexte); }

void TDebuggerListeImage::Reset() {
  std::lock_guard<std::mutex> verrou(gVerrouImages);
  gImages.clear();
}

namespace {
std::map<char16_t, String> gNomsCaracteres;
}  // namespace

void TDebuggerListeImage::DefinirNomsCaracteres(std::map<char16_t, String> ANoms) {
  std::lock_guard<std::mutex> verrou(gVerrouImages);
  gNomsCaracteres = std::move(ANoms);
}

String TDebuggerListeImage::NomCaractere(char16_t ACode) {
  std::lock_guard<std::mutex> verrou(gVerrouImages);
  auto it = gNomsCaracteres.find(ACode);
  return it == gNomsCaracteres.end() ? String() : it->second;
}

std::set<String> TDebuggerListeImage::Textes(TDebugType AType) {
  std::lock_guard<std::mutex> verrou(gVerrouImages);
  auto it = gImages.find(AType);
  return it == gImages.end() ? std::set<String>() : it->second;
}
