// What the console's own sources rely on, read from them at build time by
// tools/jonctions_produit.py (the generated JonctionsProduit.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Guid.h"

struct TypeExtensionDemandee {
  const char* Nom;
  GUID Iid;
  bool IidConnu;       // false: the interface's declaration was not found
  const char* Ou;      // where the sources ask for it
};

struct TypeJonctionLue {
  const char* Nom;
  const char* Ou;
};

// Every interface the sources ask of the process-wide extension dictionary.
const std::vector<TypeExtensionDemandee>& ExtensionsDemandeesParLeProduit();
// Every pointer declared as a process-wide join.
const std::vector<TypeJonctionLue>& JonctionsDeclareesParLeProduit();
// The pointers shaped like joins that carry no declaration either way.
const std::vector<TypeJonctionLue>& PointeursNonDeclaresDuProduit();
// The lookups whose interface could not be read.
const std::vector<std::string>& DemandesIlliblesDuProduit();
