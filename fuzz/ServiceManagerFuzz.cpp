// Feeds arbitrary bytes to the readers of the service control manager's
// files: the database text and the run records. The first byte chooses: the
// rest is the database text read by the decoder, or the file "services.db"
// read by the manager itself (opened, its services listed and queried), or a
// run record. What a reader accepts must come out the same when written again
// (the text written and read back gives the same text). A crash, an exception
// or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/RacineFuzz.h"
#include "platform/system/ServiceManager.h"
#include "platform/system/SettingsRoot.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

void LireTexte(std::string_view texte) {
  auto services = DecodeServiceDatabase(texte);
  if (!services) return;
  const std::string ecrit = EncodeServiceDatabase(*services);
  auto relus = DecodeServiceDatabase(ecrit);
  Verifier(relus.has_value() && relus->size() == services->size());
  Verifier(EncodeServiceDatabase(*relus) == ecrit);
}

void LireFichier(std::string_view texte) {
  const auto dossier = RacineFuzz() / "services";
  std::filesystem::create_directories(dossier / "run");
  {
    std::ofstream f(dossier / "services.db", std::ios::binary | std::ios::trunc);
    f.write(texte.data(), static_cast<std::streamsize>(texte.size()));
  }
  SC_HANDLE m = OpenSCManager(GENERIC_READ_ACCESS);
  Verifier((m != 0) == DecodeServiceDatabase(texte).has_value());
  if (!m) return;
  std::vector<ServiceEnumEntry> services;
  Verifier(EnumServicesStatus(m, SERVICE_TYPE_ALL, SERVICE_STATE_ALL, &services));
  for (const ServiceEnumEntry& e : services) {
    SC_HANDLE s = OpenService(m, e.name, GENERIC_READ_ACCESS);
    Verifier(s != 0);
    ServiceConfig config;
    Verifier(QueryServiceConfig(s, &config));
    CloseServiceHandle(s);
  }
  CloseServiceHandle(m);
}

void LireEnregistrement(const uint8_t* octets, size_t taille) {
  auto r = DecodeServiceRunRecord(octets, taille);
  if (!r) return;
  unsigned char ecrit[kServiceRunRecordSize];
  EncodeServiceRunRecord(*r, ecrit);
  auto relu = DecodeServiceRunRecord(ecrit, sizeof ecrit);
  Verifier(relu.has_value() && relu->status.dwCurrentState == r->status.dwCurrentState &&
           relu->status.dwProcessId == r->status.dwProcessId && relu->stopRequested == r->stopRequested);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  RacineFuzz();
  if (taille == 0) return 0;
  const std::string_view reste(reinterpret_cast<const char*>(donnees + 1), taille - 1);
  switch (donnees[0] % 3) {
    case 0: LireTexte(reste); break;
    case 1: LireFichier(reste); break;
    default: LireEnregistrement(donnees + 1, taille - 1); break;
  }
  return 0;
}
