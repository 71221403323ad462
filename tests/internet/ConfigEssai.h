// Helpers of the suites of the HTTP client configuration: an owner thread
// started on a fresh folder and stopped when the helper goes, waits bounded
// by a deadline for what other threads and processes do.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "foundation/system/AttenteBloquante.h"
#include "internet/configuration/ThreadConfigClientsHttp.h"
#include "tests/support/TestSupport.h"

namespace nvtest {

struct ThreadConfigEssai {
  explicit ThreadConfigEssai(const std::string& nom = "config-http") : Dossier(FreshFolder(nom)) { Demarrer(); }
  ThreadConfigEssai(const std::filesystem::path& dossier, bool) : Dossier(dossier) { Demarrer(); }
  ~ThreadConfigEssai() { Arreter(); }
  void Demarrer() {
    Thread = std::make_shared<TThreadConfigClientsHttp>(FromUtf8(Dossier.string()), u"Essai/1.0");
    Thread->Start();
    Thread->AttendreFinInitialisation();
  }
  void Arreter() {
    if (!Thread) return;
    if (!Thread->Finished()) Thread->DemanderArret();
    Thread->WaitFor();
    Thread.reset();
  }
  TypeConfigClientsHttp Copie() {
    TypeConfigClientsHttp c;
    Thread->VerifierChangementConfig(c, false);
    return c;
  }
  std::filesystem::path Fichier() const { return Dossier / "ConfigClientsHttp.xcfg"; }

  std::filesystem::path Dossier;
  std::shared_ptr<TThreadConfigClientsHttp> Thread;
};

// Asks `fait` until it answers true or a minute has passed.
inline bool AttendreQue(const std::function<bool()>& fait) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < fin) {
    if (fait()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return fait();
}

}  // namespace nvtest
