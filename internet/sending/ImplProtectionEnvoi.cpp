/*
 * Decides whether a batch may leave for addresses outside the organisation. The instanciator
 * creates a protection according to the sender's address or the workstation; Verifier then sorts
 * the recipients of the batch into internal and outside ones, and refuses or asks for
 * confirmation.
 */
#include "internet/sending/ImplProtectionEnvoi.h"

#include <atomic>
#include <map>

#include "internet/mail/CourrierHtml.h"

namespace {

// Atomic, so the check can be replaced while another thread reads it.
std::atomic<TDetectionPosteEmployeNorvane> g_detectionPosteEmploye{nullptr};

char16_t MinusculeAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

bool EstAdresseInterneNorvane(StringView AAdresse) {
  const size_t arobase = AAdresse.rfind(u'@');
  // An address with no "@", or with nothing before its last one, counts as outside.
  if (arobase == StringView::npos || arobase == 0) return false;
  const StringView domaine = AAdresse.substr(arobase + 1);
  for (const char16_t* interne : kDomainesMailNorvane) {
    const StringView d(interne);
    // Whole domains are compared: "mail.norvane.fr" has 15 characters against 10 for "norvane.fr"
    // and does not match.
    if (d.size() != domaine.size()) continue;
    bool egal = true;
    // Only the address is put in lower case, so the entries of kDomainesMailNorvane must be
    // written in lower case.
    for (size_t i = 0; i < d.size() && egal; ++i) egal = MinusculeAscii(domaine[i]) == d[i];
    if (egal) return true;
  }
  return false;
}

TDetectionPosteEmployeNorvane DefinirDetectionPosteEmployeNorvane(TDetectionPosteEmployeNorvane ADetection) {
  return g_detectionPosteEmploye.exchange(ADetection);
}

bool EstPosteEmployeNorvane(int32_t ASerie) {
  // Read once, so the pointer tested is also the one called.
  const TDetectionPosteEmployeNorvane detection = g_detectionPosteEmploye.load();
  return detection && detection(ASerie);
}

// ---------------------------------------------------------------------------
// TProtectionEnvoi

bool TProtectionEnvoi::Verifier() {
  // Display texts in sorted order, each once, with whether its address is internal.
  std::map<String, bool> destinataires;
  // With no list set there are no recipients, and the batch is accepted.
  if (FCourriers)
    for (const TCourrierHtml* courrier : *FCourriers)
      for (const TypeNomsEtAdressesEMail& genre : courrier->Destinataires())
        for (const TypeNomEtAdresseEMail& d : genre) destinataires.emplace(d.EnTexte(), EstAdresseInterneNorvane(d.Adresse));
  std::vector<String> externes;
  for (const auto& [texte, interne] : destinataires) {
    if (interne) continue;
    // In refusing mode the confirmation is never asked.
    if (FRefuserAdressesExternes) return false;
    externes.push_back(texte);
  }
  return externes.empty() || ConfirmerAdressesExternes(externes);
}

// Reached only when the protection was built with false; a derived class that asks the user must
// therefore pass false.
bool TProtectionEnvoi::ConfirmerAdressesExternes(const std::vector<String>&) { return true; }

// ---------------------------------------------------------------------------
// TInstanciateurProtectionEnvoi

RefPtr<IProtectionEnvoi> TInstanciateurProtectionEnvoi::Instancier(const TypeParametresSmtp& AParametres) {
  const TypeInfoExpediteurSmtp identite = AParametres.GetInfoExpediteur();
  if (EstAdresseInterneNorvane(identite.NomEtAdresse.Adresse) || EstPosteEmployeNorvane(kSeriePosteEmployeNorvane))
    return CreerProtection();
  return nullptr;
}

RefPtr<IProtectionEnvoi> TInstanciateurProtectionEnvoi::CreerProtection() { return New<TProtectionEnvoi>(true); }
