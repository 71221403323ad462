/*
 * Works out the instance name of a secondary server's service from the most general source to the
 * most specific, so an early return leaves the best name found so far. The constructor passes the
 * general service description to the base class and keeps the three values the name depends on.
 * Nothing is cached: a call made before the user base is loaded can give another name than one
 * made after.
 */
#include "administration/remote/ParametresServicesNTServeurSecondaire.h"

#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

TParametresServicesNTServeurSecondaire::TParametresServicesNTServeurSecondaire(
    IInformationApplication* AInformationApplication, IEcouteurParametresServiceNT* AListener, StringView ANomServeur,
    StringView APrefixeIdentifiant, StringView APrefixeTitre, StringView ADescription, StringView AExecutable,
    std::vector<String> ADependances, const TypeLoginChiffre& ACompte, const TypeMotDePasseChiffre& AMotDePasse,
    StringView ANomExplicite, const GUID& AGUIDServeur, IFournisseurServeursUTI* AFournisseurServeurs)
    : TParametresServicesNTMultiServeur(AInformationApplication, AListener, ANomServeur, APrefixeIdentifiant,
                                        APrefixeTitre, ADescription, AExecutable, std::move(ADependances), ACompte,
                                        AMotDePasse),
      FNomExplicite(ANomExplicite),
      FGUIDServeur(AGUIDServeur),
      FFournisseurServeurs(AFournisseurServeurs) {}

String TParametresServicesNTServeurSecondaire::GetNomInstance() {
  const String texteGUID = GUIDToString(FGUIDServeur);
  String nom = FNomExplicite.empty() ? texteGUID : FNomExplicite;
  if (!FFournisseurServeurs || !FFournisseurServeurs->BaseChargee()) return nom;
  TXiServeurSecondaire* secondaires = FFournisseurServeurs->GetServeursSecondaires();
  TXiServeurDonnees* serveurs = FFournisseurServeurs->GetServeursDonnees();
  if (!secondaires || !serveurs) return nom;
  // The search goes by GUID text even when an explicit name was given. Number 0 means the GUID is
  // not in the table.
  const uint32_t numero = secondaires->NumeroDeGUID(texteGUID);
  TypeServeurSecondaire secondaire;
  if (numero == 0 || !secondaires->TryGetArticle(numero, secondaire)) return nom;
  TypeServeurDonnees serveur;
  // The data server's record is read just to prove that it exists; its contents go unused.
  if (secondaire.NumeroServeurDonnees != 0 && serveurs->TryGetArticle(secondaire.NumeroServeurDonnees, serveur))
    nom = secondaire.NomPublie;
  return nom;
}
