/*
 * Describes the system and the current process, using Windows terms for what the platform layer
 * reports. TypeInfoOS::Remplir turns the machine name into a Windows architecture number, from
 * which the constant's name and the readable name are derived; InfoOS runs it once and shares the
 * record. The memory, session and administrator queries raise an exception on a nonzero error
 * code, whereas the user name falls back to a simpler form.
 */
#include "foundation/system/InfosSysteme.h"

#include <mutex>

#include "foundation/objects/ErreursWindows.h"
#include "platform/core/Format.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "platform/system/SystemInfo.h"

namespace {

// The placeholders are indexed: argument 2 comes first, then argument 0 in hexadecimal, then
// argument 1.
NV_RESOURCESTRING(SErreurInterneInfosSysteme, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");
// The class library's text for a failed system call (RaiseLastOSError).
NV_RESOURCESTRING(SErreurSystemeCode, u"Erreur système. Code : %d.\r\n%s");

TypeInfoOS g_infoOS;
std::once_flag g_infoOSRempli;

}  // namespace

String TexteTypeProduit(DWORD typeProduit) {
  switch (typeProduit) {
    case 1: return u"VER_NT_WORKSTATION";
    case 2: return u"VER_NT_DOMAIN_CONTROLLER";
    case 3: return u"VER_NT_SERVER";
    default: return IntToHex(typeProduit, 8);
  }
}

// Names fewer architectures than NomLisibleArchitecture: 12 gives "0000000C" here and "arm64"
// there.
String TexteArchitectureProcesseur(DWORD architecture) {
  switch (architecture) {
    case 0: return u"PROCESSOR_ARCHITECTURE_INTEL";
    case 6: return u"PROCESSOR_ARCHITECTURE_IA64";
    case 9: return u"PROCESSOR_ARCHITECTURE_AMD64";
    default: return IntToHex(architecture, 8);
  }
}

String NomLisibleTypeProduit(DWORD typeProduit) {
  switch (typeProduit) {
    case 1: return u"Workstation";
    case 2: return u"Domain Controller";
    case 3: return u"Server";
    default: return IntToHex(typeProduit, 8);
  }
}

String NomLisibleArchitecture(DWORD architecture, StringView machine) {
  switch (architecture) {
    case 0: return u"x86";
    case 5: return u"arm";
    case 6: return u"ia64";
    case 9: return u"x64";
    case 12: return u"arm64";
    default: return machine.empty() ? IntToHex(architecture, 8) : String(machine);
  }
}

DWORD ArchitectureDepuisMachine(StringView machine) {
  if (machine == u"x86_64" || machine == u"amd64") return 9;
  if (machine == u"i386" || machine == u"i486" || machine == u"i586" || machine == u"i686") return 0;
  if (machine == u"ia64") return 6;
  if (machine == u"aarch64" || machine == u"arm64") return 12;
  // Tested after "arm64", which has the same prefix and would otherwise give 5; "armv7l" does give
  // 5.
  if (machine.starts_with(u"arm")) return 5;
  // For "riscv64" the record then holds "0000FFFF" as its architecture and "riscv64" as its
  // readable name.
  return 0xFFFF;  // PROCESSOR_ARCHITECTURE_UNKNOWN
}

void TypeInfoOS::Remplir() {
  OsVersion v;
  if (QueryOsVersion(v) != ERROR_SUCCESS) return;
  Version = IntToStr(v.Major) + u"." + IntToStr(v.Minor) + u"." + IntToStr(v.Build);
  ServicePack.clear();
  const DWORD typeProduit = 1;  // the console runs on a workstation
  const String machine = FromUtf8(v.Machine);
  const DWORD architecture = ArchitectureDepuisMachine(machine);
  ProductType = TexteTypeProduit(typeProduit);
  ProcesseurArchitecture = TexteArchitectureProcesseur(architecture);
  TypeProduitLisible = NomLisibleTypeProduit(typeProduit);
  ArchitectureLisible = NomLisibleArchitecture(architecture, machine);
  InformationsComplementaires = RestrictionsApiWindows().InformationsComplementairesUserAgent;
}

String TypeInfoOS::EnChaine() const {
  String s = u"Version=" + Version + u";ServicePack=" + ServicePack + u";Type=" + ProductType +
             u";ArchitectureProcesseur=" + ProcesseurArchitecture;
  // Only this key is left out when empty; an empty service pack still gives ";ServicePack=;".
  if (!InformationsComplementaires.empty()) s += u";RestrictionsApiWindows=" + InformationsComplementaires;
  return s;
}

const TypeInfoOS& InfoOS() {
  // Simultaneous first callers wait here until the record is filled. A failed version query also
  // counts as the one run, so the record then stays empty for the life of the process.
  std::call_once(g_infoOSRempli, [] { g_infoOS.Remplir(); });
  return g_infoOS;
}

String InfoOSEnChaine() { return InfoOS().EnChaine(); }

uint64_t TMemory::ProcessMemory() {
  uint64_t octets = 0;
  if (DWORD e = ProcessPrivateBytes(octets)) throw EOSError(Format(SErreurSystemeCode, e, SysErrorMessage(e)), e);
  return octets;
}

String NomUtilisateurCourant(TypeFormatNomUtilisateur format) {
  String nom = CurrentUserName();
  // Tested first, so that a computer name is not joined to an empty user name.
  if (nom.empty()) return String();
  switch (format) {
    case NameSamCompatible: {
      String machine = ComputerName();
      // Computer "POSTE" and user "admin" give "POSTE\admin"; without a computer name, the plain
      // user name is returned below.
      if (!machine.empty()) return machine + u"\\" + nom;
      break;
    }
    case NameDisplay: {
      String complet = CurrentUserFullName();
      if (!complet.empty()) return complet;
      break;
    }
    default:
      break;  // formats of directory accounts: a local account has none
  }
  return nom;
}

DWORD SessionIdProcessusCourant() {
  DWORD session = 0;
  if (DWORD e = CurrentSessionId(session))
    throw CreerExceptionErreurWindowsRes(SErreurInterneInfosSysteme, e, u"ProcessIdToSessionId");
  return session;
}

bool EstMembreAdministrateurs() {
  bool membre = false;
  // A failed query is raised, so that false means the system did answer that the process is not an
  // administrator.
  if (DWORD e = IsAdministrator(membre))
    throw CreerExceptionErreurWindowsRes(SErreurInterneInfosSysteme, e, u"CheckTokenMembership");
  return membre;
}
