// Feeds arbitrary bytes to the readers of what the update service and the
// servers it updates send back, and of the version stamp of a program file.
// The first byte chooses the reader:
//   0  a version in its byte form (the service's answers carry versions so);
//   1  a connected server's description document ("InformationApplication");
//   2  the update client's settings element ("ParamClientSvcMaj");
//   3  a version in its XML form;
//   4  the version stamp of an ELF file (the rest is the file, in memory).
// Every input ends in a value, in "nothing" or in the system's own error (an
// `Exception`); anything else (a crash, another exception, a sanitizer
// report, a leak) is a finding. What was read, written again, reads back the
// same.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "application/information/I_InformationApplication.h"
#include "application/information/Version.h"
#include "application/information/XmlDom.h"
#include "application/update/DescriptionApplication.h"
#include "application/update/Type_ParamClientSvcMaj.h"
#include "platform/core/Exception.h"
#include "serialisation/documents/DomXml.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

void VersionOctets(std::span<const uint8_t> octets) {
  TypeVersion v;
  try {
    v = TypeVersion::DepuisOctets(octets);
  } catch (const Exception&) {
    return;
  }
  const std::vector<uint8_t> ecrits = v.EnOctets();
  Verifier(TypeVersion::DepuisOctets(ecrits).Numeros == v.Numeros);
  (void)v.EnChaine();
}

void Description(std::string_view texte) {
  TDomDocument document;
  if (!document.ChargerOctets(texte.data(), texte.size())) return;
  RefPtr<IInformationApplication> info = LireDescriptionApplication(&document);
  if (!info) return;
  const std::shared_ptr<TDomDocument> ecrit = DocumentDescriptionApplication(info.get());
  RefPtr<IInformationApplication> relu = LireDescriptionApplication(ecrit.get());
  Verifier(relu != nullptr);
  Verifier(relu->GetCodeProduit() == info->GetCodeProduit() && relu->GetProduit() == info->GetProduit() &&
           relu->GetGenreApplication() == info->GetGenreApplication() &&
           relu->GetVersion().Numeros == info->GetVersion().Numeros && relu->GetPlateforme() == info->GetPlateforme() &&
           relu->GetPaysDistribution() == info->GetPaysDistribution());
}

void ParametresClient(std::string_view texte) {
  TDomDocument document;
  if (!document.ChargerOctets(texte.data(), texte.size()) || !document.Racine()) return;
  TypeParamClientSvcMaj lu;
  try {
    if (!lu.DeserialiserDepuisXml(document.Racine())) return;
  } catch (const Exception&) {
    return;
  }
  TDomDocument ecrit;
  ecrit.SetRacine(ecrit.CreerElement(u"Racine"));
  lu.SerialiserDansXml(ecrit.Racine());
  TypeParamClientSvcMaj relu;
  Verifier(relu.DeserialiserDepuisXml(ecrit.Racine()));
  Verifier(relu.OptionsMaj == lu.OptionsMaj && relu.HeureMaj == lu.HeureMaj && relu.MajDemarrage == lu.MajDemarrage);
}

void VersionXml(std::string_view texte) {
  std::unique_ptr<TDocumentXml> document;
  try {
    document = TDocumentXml::Charger(texte);
  } catch (const Exception&) {
    return;
  }
  TypeVersion v;
  try {
    v = TypeVersion::DeserialiserDepuisXml(document->Racine());
  } catch (const Exception&) {
    return;
  }
  std::unique_ptr<TDocumentXml> ecrit = TDocumentXml::NouveauAvecRacine(u"Racine");
  v.SerialiserDansXml(ecrit->Racine());
  Verifier(TypeVersion::DeserialiserDepuisXml(ecrit->Racine()).Numeros == v.Numeros);
}

// The file in memory (no disk), reached by its descriptor's name.
void TamponVersionElf(std::span<const uint8_t> octets) {
  static const int fd = memfd_create("fuzz-version", MFD_CLOEXEC);
  Verifier(fd >= 0);
  Verifier(ftruncate(fd, 0) == 0);
  size_t ecrits = 0;
  while (ecrits < octets.size()) {
    const ssize_t n = pwrite(fd, octets.data() + ecrits, octets.size() - ecrits, static_cast<off_t>(ecrits));
    Verifier(n > 0);
    ecrits += static_cast<size_t>(n);
  }
  static const String chemin = FromUtf8("/proc/self/fd/" + std::to_string(fd));
  TypeInfosFixesFichier infos;
  try {
    LireInfosFixesFichier(chemin, infos);
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const std::span<const uint8_t> reste(donnees + 1, taille - 1);
  const std::string_view texte(reinterpret_cast<const char*>(reste.data()), reste.size());
  switch (donnees[0] % 5) {
    case 0: VersionOctets(reste); break;
    case 1: Description(texte); break;
    case 2: ParametresClient(texte); break;
    case 3: VersionXml(texte); break;
    default: TamponVersionElf(reste); break;
  }
  return 0;
}
