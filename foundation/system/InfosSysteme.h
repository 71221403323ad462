// System information: the operating-system description sent to servers, the
// memory of the process, the user and session of the process and its membership
// of the administrators.
//
// On Linux (see platform/system/SystemInfo.h for the stand-ins): the version is
// the kernel's "major.minor.patch", the service pack is empty, the product type
// is a workstation, and the extra information is the host tag of the restrictions
// record ("LINUX"). The session is the login session; an administrator is root
// or a member of the administrators' group.
#pragma once

#include <cstdint>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

struct TypeInfoOS {
  String Version;
  String ServicePack;
  String ProductType;
  String ProcesseurArchitecture;
  String InformationsComplementaires;
  // The same two as the user agent shows them: "Workstation", "x64"...
  String TypeProduitLisible;
  String ArchitectureLisible;

  // Fills the record from the system; it stays empty when the version query fails.
  void Remplir();
  // "Version=...;ServicePack=...;Type=...;ArchitectureProcesseur=...", then
  // ";RestrictionsApiWindows=..." when the extra information is not empty.
  String EnChaine() const;
};

// "VER_NT_WORKSTATION" (1), "VER_NT_DOMAIN_CONTROLLER" (2), "VER_NT_SERVER" (3),
// else the number as 8 upper-case hexadecimal digits.
String TexteTypeProduit(DWORD typeProduit);
// "PROCESSOR_ARCHITECTURE_INTEL" (0), "PROCESSOR_ARCHITECTURE_IA64" (6),
// "PROCESSOR_ARCHITECTURE_AMD64" (9), else 8 hexadecimal digits.
String TexteArchitectureProcesseur(DWORD architecture);
// Readable names, for the user agent: "Workstation" (1), "Domain Controller"
// (2), "Server" (3), else the number as 8 upper-case hexadecimal digits.
String NomLisibleTypeProduit(DWORD typeProduit);
// "x86" (0), "arm" (5), "ia64" (6), "x64" (9), "arm64" (12); another
// architecture is named by the machine's own name ("riscv64"), or by 8
// hexadecimal digits when that is empty.
String NomLisibleArchitecture(DWORD architecture, StringView machine);
// The Windows architecture number of a Linux machine name ("x86_64" is 9).
DWORD ArchitectureDepuisMachine(StringView machine);

// The cached record, filled on first call.
const TypeInfoOS& InfoOS();
String InfoOSEnChaine();

class TMemory : public TClasseNonInstanciable {
 public:
  // The private bytes of the process; raises EOSError when they cannot be read.
  static uint64_t ProcessMemory();
};

// The name formats of the system's extended user-name query.
enum TypeFormatNomUtilisateur {
  NameUnknown = 0,
  NameFullyQualifiedDN = 1,
  NameSamCompatible = 2,  // "COMPUTER\user" for a local account
  NameDisplay = 3,        // the full name of the account
  NameUniqueId = 6,
  NameCanonical = 7,
  NameUserPrincipal = 8,
  NameCanonicalEx = 9,
  NameServicePrincipal = 10,
  NameDnsDomain = 12,
  NameGivenName = 13,
  NameSurname = 14,
};

// The user name in that format, or failing that the plain user name, or empty.
String NomUtilisateurCourant(TypeFormatNomUtilisateur format);
// The session number of the process. Raises the internal error naming
// "ProcessIdToSessionId" when the system cannot tell.
DWORD SessionIdProcessusCourant();
// Whether the process belongs to the administrators. Raises the internal error
// naming "CheckTokenMembership" when the system cannot tell.
bool EstMembreAdministrateurs();
