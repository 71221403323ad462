// What the OAuth dialogs' suites share: the relay gateway, device and token
// endpoints of passerelle_essai.py on a loopback port, an HTTP session without
// proxy, and the requests the server received.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/system/AttenteBloquante.h"
#include "internet/http/ClientHttp.h"
#include "tests/internet/ServeursEssai.h"

namespace essai_oauth {

class PasserelleEssai {
 public:
  PasserelleEssai() {
    // A folder of its own under the test's settings root.
    std::string dossier = std::string(std::getenv("NORVANE_ROOT")) + "/passerelle-XXXXXX";
    if (!mkdtemp(dossier.data())) dossier = std::getenv("NORVANE_ROOT");
    journal_ = std::filesystem::path(dossier) / "journal.jsonl";
    p_.Lancer({"python3", std::string(NV_FIXTURES_DIR) + "/../dialogs/mail/passerelle_essai.py", journal_.string()});
    port_ = std::atoi(p_.PremiereLigne().c_str());
  }
  int Port() const { return port_; }
  String Url(const std::string& chemin) const {
    return FromUtf8("http://127.0.0.1:" + std::to_string(port_) + chemin);
  }
  // The requests received so far.
  std::vector<nlohmann::json> Requetes() const {
    std::vector<nlohmann::json> r;
    std::ifstream f(journal_);
    for (std::string l; std::getline(f, l);) r.push_back(nlohmann::json::parse(l));
    return r;
  }
  // The requests to one path.
  std::vector<nlohmann::json> RequetesVers(const std::string& chemin) const {
    std::vector<nlohmann::json> r;
    for (auto& j : Requetes())
      if (j["chemin"] == chemin) r.push_back(j);
    return r;
  }

 private:
  nvtest::ProcessusEssai p_;
  std::filesystem::path journal_;
  int port_ = 0;
};

inline std::unique_ptr<TSessionClientsHttp> SessionSansProxy() {
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = u"Essai/1.0";
  info.InfoProxy.GenreConfig = WINHTTP_ACCESS_TYPE_NO_PROXY;
  return std::make_unique<TSessionClientsHttp>(info);
}

}  // namespace essai_oauth
