/*
 * Looks up a data server's system name, reading the article only once it is found.
 */
#include "userbase/queries/RequetesVisu_ServeurDonnees.h"

String TRequetesVisuServeurDonnees::NomSystemeServeurDonnees(uint32_t ANumero) const {
  const TypeServeurDonnees* serveur;
  return FServeursDonnees && FServeursDonnees->TryGetArticlePtr(ANumero, serveur) ? serveur->NomSysteme : String();
}
