/*
 * Compares a console with a described server in two steps: it works out separate facts (close
 * versions, same first two numbers, country, product, kind), then turns them into one verdict by a
 * fixed order of tests. The first test that fails decides, so a server with both a refused product
 * and an old version is reported for its product. The short overload gathers the running console's
 * identity and hands over to the full one.
 */
#include "administration/controller/CompatibiliteHote.h"

#include <algorithm>

#include "application/information/ImplInformationApplication.h"
#include "application/settings/OptionsCommunProduits.h"

namespace {

// The fourth number of a version (0 when it has fewer).
int64_t QuatriemeNumero(const TypeVersion& AVersion) {
  return AVersion.NombreNumeros() >= 4 ? static_cast<int64_t>(AVersion.Numeros[3]) : 0;
}

// Limits the kinds to these three whatever the caller accepts: a kind in AGenresAcceptes but not
// listed here is still refused.
bool GenreServeurAdministrable(TypeGenreApplicationNorvane AGenre) {
  return AGenre == GANV_ServeurDonnees || AGenre == GANV_Relais || AGenre == GANV_Controleur;
}

}  // namespace

TypeCompatibiliteApplications EvaluerCompatibiliteHote(const TypeIdentiteConsoleCompatibilite& AConsole,
                                                       const TEnvoiHost& AHote, int32_t ANombreNumeros,
                                                       int32_t AToleranceSuperieure, int32_t AToleranceInferieure,
                                                       const TypeProduitsNorvane& AProduitsAcceptes,
                                                       const TypeGenresApplicationNorvane& AGenresAcceptes,
                                                       TypeCauseIncompatibiliteApplication& ACause) {
  const TypeVersion& console = AConsole.Version;
  const TypeVersion& serveur = AHote.FVersion;
  // Cuts both versions to the same count before comparing: 2024.0.5.1 and 2024.0.5.7 are equal at
  // 3 numbers and differ at 4.
  auto coupees = [&](int32_t ANombre) {
    return TypeVersion::Create(console, ANombre) == TypeVersion::Create(serveur, ANombre);
  };

  bool proches = coupees(ANombreNumeros);
  if (!proches && (AToleranceSuperieure > 0 || AToleranceInferieure > 0) && coupees(3)) {
    // Positive when the server is ahead. Console 2024.0.5.3 and server 2024.0.5.7 give 4, close if
    // AToleranceSuperieure is at least 4; server 2024.0.5.1 gives -2, measured against
    // AToleranceInferieure.
    const int64_t ecart = QuatriemeNumero(serveur) - QuatriemeNumero(console);
    if (ecart <= 0)
      proches = AToleranceInferieure > 0 && AToleranceInferieure >= -ecart;
    else
      proches = AToleranceSuperieure > 0 && AToleranceSuperieure >= ecart;
  }
  const bool memeMillesime = coupees(2);
  const bool paysAccepte = AHote.FPaysDeDistribution == AConsole.PaysDistribution || !AConsole.ControlerPays;
  const int produit = static_cast<int>(AHote.FGenreProduit);
  // The range test comes first, so a product number of 32 or more is refused without a lookup in
  // the set.
  const bool produitAccepte = produit < 32 && AProduitsAcceptes.Contains(AHote.FGenreProduit);
  const int genre = static_cast<int>(AHote.FGenreApplication);
  const bool genreAccepte =
      genre < 8 && GenreServeurAdministrable(AHote.FGenreApplication) && AGenresAcceptes.Contains(AHote.FGenreApplication);

  if (!produitAccepte) {
    ACause = CIA_ProduitsIncompatibles;
    return CA_ApplicationsIncompatibles;
  }
  if (!genreAccepte) {
    ACause = CIA_ApplicationsIncompatibles;
    return CA_ApplicationsIncompatibles;
  }
  if (!paysAccepte) {
    ACause = CIA_DistributionsIncompatibles;
    return CA_ApplicationsIncompatibles;
  }
  // Comes before closeness is used: with ANombreNumeros at 1, 2024.0 and 2024.1 are close, yet end
  // here.
  if (!memeMillesime) {
    ACause = CIA_VersionsIncompatibles;
    return CA_InstallationMillesimeObligatoire;
  }
  // Every number, the shorter version padded with zeros: 2024.0.5 is 2024.0.5.0.
  const int32_t tous = std::max(console.NombreNumeros(), serveur.NombreNumeros());
  // Close versions are still ranked: cut at 3 numbers, console 2024.0.5.1 and server 2024.0.5.2
  // are close, but the result is negative and an update is reported as possible.
  const int32_t ordre = TypeVersion::Create(console, tous).Comparer(TypeVersion::Create(serveur, tous));
  if (ordre == 0) return CA_MiseAJourInutile;
  if (ordre < 0) {
    if (proches) return CA_MiseAJourPossible;
    ACause = CIA_VersionsIncompatibles;
    return CA_MiseAJourObligatoire;
  }
  // The console is the higher one from here on. When the versions are not close, no update is
  // proposed, unlike the case above.
  if (proches) return CA_VersionsCompatibles;
  ACause = CIA_VersionsIncompatibles;
  return CA_VersionsIncompatibles;
}

TypeCompatibiliteApplications EvaluerCompatibiliteHote(const TEnvoiHost& AHote, int32_t ANombreNumeros,
                                                       int32_t AToleranceSuperieure, int32_t AToleranceInferieure,
                                                       const TypeProduitsNorvane& AProduitsAcceptes,
                                                       const TypeGenresApplicationNorvane& AGenresAcceptes,
                                                       TypeCauseIncompatibiliteApplication& ACause) {
  RefPtr<IInformationApplication> information = GetInformationApplication();
  TypeIdentiteConsoleCompatibilite console;
  console.Version = information->GetVersion();
  console.PaysDistribution = information->GetPaysDistribution();
  console.ControlerPays = OptionsCommunProduits.ControlerPays;
  return EvaluerCompatibiliteHote(console, AHote, ANombreNumeros, AToleranceSuperieure, AToleranceInferieure,
                                  AProduitsAcceptes, AGenresAcceptes, ACause);
}
