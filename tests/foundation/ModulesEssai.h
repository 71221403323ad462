// Helpers of the language-module tests: the command line they give the
// process, text files, and a web folder served from a local folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/translation/ChangementDeLangue.h"
#include "platform/core/Strings.h"

namespace nvtest {

// The command line the module layer reads while a test sets it.
inline std::vector<String> gLigne;
inline std::vector<String> Ligne() { return gLigne; }

inline void EcrireTexte(const std::filesystem::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}

// Serves the files of a folder as the update web folder, and records what it was asked.
struct ServeurDossier : TAvecInterfaces<TObjetInterfacable, IClientHttpModulesRessources> {
  explicit ServeurDossier(std::filesystem::path d) : TAvecInterfaces(true), Dossier(std::move(d)) {}
  void Get(const TypeUrlModuleRessources& url, StringView agent, StringView chemin, StringView entete, String& statut,
           TOctets& corps) override {
    Demandes.push_back(url.Serveur + String(chemin));
    Agents.emplace_back(agent);
    Entetes.emplace_back(entete);
    std::ifstream f(Dossier / ToUtf8(String(chemin.substr(chemin.rfind(u'/') + 1))), std::ios::binary);
    statut = f ? u"200" : u"404";
    corps.clear();
    char bloc[1 << 16];
    while (f.read(bloc, sizeof bloc) || f.gcount() > 0) corps.insert(corps.end(), bloc, bloc + f.gcount());
  }
  std::filesystem::path Dossier;
  std::vector<String> Demandes, Agents, Entetes;
};

}  // namespace nvtest
