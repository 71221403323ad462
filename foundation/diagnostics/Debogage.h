// Debugging aids present in every build: the assertion handler (standard
// exception, break into an attached debugger, or a dialog offering to stop,
// continue or silence the assertion for the run), debugger detection, code
// addresses as module and offset, the debugger evaluation buffer, and the small
// structures the developer inspectors fill.
//
// On Linux a debugger is attached when /proc/self/status shows a tracer; a
// module is found with `dladdr`. Other threads are NOT suspended while the
// dialog is shown: the system offers no safe suspension, and suspending a
// thread that holds a lock the dialog needs would deadlock it. The dialog's
// boxes are shown by the screens, which register a `IAfficheurBoitesDebogage`;
// without one no box is shown and an assertion in dialog mode continues.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <source_location>
#include <vector>

#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Delegate.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SAssertionFailed, u"Echec de l'assertion");
NV_RESOURCESTRING(SAssertError, u"%s (%s, ligne %d)");
NV_RESOURCESTRING(STamponEvaluationsDetruit, u"Le tampon d'évaluations a déjà été détruit.");
NV_RESOURCESTRING(SEvaluationAbsente, u"Elément non trouvé");

NV_EXCEPTION_CLASS(EAssertionFailed, Exception);

// ---- Options read from the library options (filled by the application) ----
// Assertion modes, as the library options number them.
inline constexpr uint8_t ModeAssertStd = 0;       // the standard assertion exception
inline constexpr uint8_t ModeAssertAsmInt3 = 1;   // break into an attached debugger, else continue
inline constexpr uint8_t ModeAssertDialogue = 2;  // the dialog
struct TOptionsDebogage {
  uint8_t OptionAssertThreadPrincipal = ModeAssertStd;
  uint8_t OptionAssertAutreThread = ModeAssertStd;
  bool EspionStructureNorvane = false;
};
// The application copies its library options here at start-up and on change.
void DefinirOptionsDebogage(const TOptionsDebogage& AOptions);
TOptionsDebogage OptionsDebogage();

// ---- Message boxes ----
// Standard button identifiers and style flags (Windows numbering).
inline constexpr int32_t IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
                         IDCLOSE = 8, IDHELP = 9, IDTRYAGAIN = 10, IDCONTINUE = 11;
inline constexpr uint32_t MB_YESNO = 0x04, MB_YESNOCANCEL = 0x03, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
                          MB_TASKMODAL = 0x2000;

struct TypeNomsBoutons {
  String Nom[12];  // by button identifier 1..11; empty keeps the system caption
  void Clear() {
    for (String& n : Nom) n.clear();
  }
};

// Shows a modal box and answers the button pressed (0 when none could be shown).
struct IAfficheurBoitesDebogage {
  virtual ~IAfficheurBoitesDebogage() = default;
  virtual int32_t Afficher(StringView ATitre, StringView ATexte, uint32_t AStyle, const TypeNomsBoutons& ANoms) = 0;
};
// Registers the displayer (not owned; null removes it); answers the previous one.
IAfficheurBoitesDebogage* DefinirAfficheurBoitesDebogage(IAfficheurBoitesDebogage* AAfficheur);

int32_t MessageBoxBoutonsNommes(StringView ACaption, StringView AText, uint32_t AStyle, const TypeNomsBoutons& ANoms);
int32_t MessageBoxSuspendue(StringView ACaption, StringView AText, uint32_t AStyle);

// ---- Debugger ----
bool DebogueurPresent();
// Executes a breakpoint; only call it when a debugger is attached.
void PointArretDebogueur();
// Sends a text to the debugger's output (standard error while a debugger is attached).
void SortieDebogueur(StringView ATexte);
// The identifiers of the process's threads, without the calling one unless asked.
std::vector<uint32_t> ListerThreadsProcessus(bool AInclureCourant);
// 0 continue, 1 stop in the debugger, 2 ignore always.
int32_t DemanderArretDebogueur(StringView ATitre, StringView AMessage, StringView AConfirmation);

// ---- Assertions ----
using TGestionnaireAssertionProc = void (*)(StringView AMessage, StringView AFichier, int32_t ALigne,
                                            uintptr_t AAdresse);
// The standard handler: raises EAssertionFailed "message (file, ligne N)".
void GestionnaireAssertionStandard(StringView AMessage, StringView AFichier, int32_t ALigne, uintptr_t AAdresse);
// The current handler (the standard one until another is installed).
TGestionnaireAssertionProc GestionnaireAssertionCourant();
TGestionnaireAssertionProc DefinirGestionnaireAssertion(TGestionnaireAssertionProc AGestionnaire);
void GestionnaireAssertion(StringView AMessage, StringView AFichier, int32_t ALigne, uintptr_t AAdresse);
void InstallerGestionnaireAssertion();
void DesinstallerGestionnaireAssertion();
// The low 32 bits of the addresses of the assertions silenced for this run.
const TypeEnsemble<uint32_t>& AssertionsIgnorees();
// Checks a condition: when false, the current handler gets the message, the
// caller's file and line and the caller's code address.
void Assertion(bool ACondition, StringView AMessage = u"",
               std::source_location AOu = std::source_location::current());

// ---- Addresses ----
String AdresseHexa(uintptr_t AAdresse);
// "module+OFFSET" (hexadecimal, no leading zeros) for an address inside a loaded
// module; otherwise empty, or AdresseHexa when the fallback is asked.
String AdresseDansModule(uintptr_t AAdresse, bool AFallbackHexa);
// C++ exceptions carry no code address: the handler of unhandled exceptions
// notes one (per thread) with NoterAdresseExceptionCourante; 0 when none.
void NoterAdresseExceptionCourante(uintptr_t AAdresse);
String AdresseExceptionCourante();

// ---- Debugger evaluation buffer (any thread) ----
class TTamponEvaluationsDebogueur : public TClasseFinalisable {
 public:
  static uint32_t AjouterEvaluation(StringView AEvaluation);
  static String GetEvaluation(uint32_t AIndice);
  static int32_t TailleEvaluation(uint32_t AIndice);
  static void Finaliser();
};

// ---- Inspector data ----
struct TDbgCommand;
struct TDbgCommand {
  using TCmdProc = TDelegate<void(const TDbgCommand&)>;
  String Name;
  TCmdProc Execute;
  TDelegate<void()> Event;
  int32_t Tag = 0;
  void* Data = nullptr;  // not owned
};

class TDbgCommandList : public std::vector<TDbgCommand> {
 public:
  void AddCommand(StringView AName, TDbgCommand::TCmdProc AExecute, int32_t ATag, void* AData);
};

enum TypeDebugGenerique : uint8_t { dgErreur, dgRecommande, dgInfosColonnes, dgInfosMenu, dgInfos };

class TypeDicoDebug : public std::map<TypeDebugGenerique, String> {
 public:
  void AppendOrSetValueDbg(TypeDebugGenerique ADbg, StringView AValue);
  // Adds every pair of ANew, then frees it and empties the reference.
  void MergeAndFreeDico(TypeDicoDebug*& ANew);
};

struct IInfoDebug : IInterface {
  NV_IID("{F5184480-4CA9-4F10-9080-C198C66A1602}", IInterface);
  // A new dictionary (the caller frees it), or none.
  virtual TypeDicoDebug* GetInfosDebug() = 0;
};

String TexteRect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom);
String TexteErreurHtml(StringView ATexte);

// What was drawn on screen, kept while the structure inspector is enabled.
class TDebuggerListeImage : public TClasseNonInstanciable {
 public:
  enum TDebugType : uint8_t { dtArdelChar = 0, dtPng = 1, dtTextBrut = 2 };
  static void TraceArdelFontChar(StringView AChars);
  static void TraceImgRessource(StringView AImgRes);
  static void TraceTexteBrut(StringView ATexte);
  static void Reset();
  // The recorded texts of a kind, sorted.
  static std::set<String> Textes(TDebugType AType);
  // The table of the icon font's character names, which the drawing base
  // gives at start-up (and empties at the end); a character it does not
  // name has an empty name.
  static void DefinirNomsCaracteres(std::map<char16_t, String> ANoms);
  static String NomCaractere(char16_t ACode);
};
