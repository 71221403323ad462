/*
 * Runs a one-shot mode: initialisation reads the program path and the search flag, then the run
 * phase makes a single call over the sibling processes and turns its count into the exit code.
 */
#include "application/objects/ApplicationFermetureApplicationSoeurs.h"

#include "application/information/InfosVersionExecutable.h"
#include "application/information/LigneDeCommande.h"
#include "application/processes/FermetureApplicationsSoeurs.h"
#include "platform/loop/Application.h"

TApplicationFermetureApplicationSoeurs::TApplicationFermetureApplicationSoeurs(uint32_t ADelaiArretMs)
    : TApplicationNorvane(nullptr, nullptr), FDelaiArretMs(ADelaiArretMs) {}

void TApplicationFermetureApplicationSoeurs::Initialiser() {
  TApplicationNorvane::Initialiser();
  FCheminCompletApplication = NomFichierExecutable();
  FChercherSeulement = TLigneDeCommande::ParametrePresent(u"RechercherUniquement");
}

void TApplicationFermetureApplicationSoeurs::BouclePrincipale() {
  const uint32_t n = FermerApplicationsSoeurs(FCheminCompletApplication, FChercherSeulement, FDelaiArretMs);
  // Groups as (search and n > 0): three siblings found give 2 when only searching, 1 otherwise.
  FCodeSortie = FChercherSeulement && n > 0 ? 2 : 1;
  if (TApplication* application = Application()) application->Terminate();
}
