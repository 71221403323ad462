/*
 * Works out the country of an installation from a small text file and builds the identity of the
 * running executable around it. The public constructors differ only in where the country comes
 * from: each reduces it to a country and a default flag, then delegates to the private
 * constructor, which hands the country to the base class. FichierDistribution gives the path,
 * LirePaysDistribution parses the text, and LirePaysInstallation turns a failed reading into the
 * default country.
 */
#include "application/information/ImplInformationApplicationCommuneNorvane.h"

#include "application/information/ProduitsNorvane.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/FluxTexte.h"
#include "foundation/system/NVFile.h"
#include "foundation/system/NVPath.h"

namespace {

constexpr const char16_t* kExtensionDistribution = u".distrib";
constexpr const char16_t* kPrefixeDistribution = u"PAYSDISTRIBUTION=";
// A real distribution file holds one short line; anything this large is not one,
// and is not read into memory.
constexpr int64_t kTailleMaxFichierDistribution = 64 * 1024;

String SansExtension(const String& nom) {
  // Only the last extension is removed, and a dot in first position belongs to the name:
  // "tool.v2.exe" gives "tool.v2", while ".tool" stays whole.
  size_t point = nom.rfind(u'.');
  return point == String::npos || point == 0 ? nom : nom.substr(0, point);
}

}  // namespace

TInformationApplicationCommuneNorvane::TInformationApplicationCommuneNorvane(TypeProduitNorvane produit,
                                                                             TypeGenreApplicationNorvane genre,
                                                                             bool lireDistribution,
                                                                             TypePaysDistribution paysParDefaut,
                                                                             TypeSourceEnvironnementDeploiement source)
    // Without reading, the country given is the installation's own, not a default.
    : TInformationApplicationCommuneNorvane(produit, genre,
                                            lireDistribution
                                                ? LirePaysInstallation(FichierDistribution(), paysParDefaut)
                                                : TPaysInstallation{paysParDefaut, false},
                                            source) {}

TInformationApplicationCommuneNorvane::TInformationApplicationCommuneNorvane(TypeProduitNorvane produit,
                                                                             TypeGenreApplicationNorvane genre,
                                                                             StringView fichierDistribution,
                                                                             TypePaysDistribution paysParDefaut,
                                                                             TypeSourceEnvironnementDeploiement source)
    : TInformationApplicationCommuneNorvane(produit, genre, LirePaysInstallation(fichierDistribution, paysParDefaut),
                                            source) {}

TInformationApplicationCommuneNorvane::TInformationApplicationCommuneNorvane(TypeProduitNorvane produit,
                                                                             TypeGenreApplicationNorvane genre,
                                                                             TPaysInstallation pays,
                                                                             TypeSourceEnvironnementDeploiement source)
    : TInformationApplication(CodeProduit(produit), produit, genre, VersionExecutable(), PlateformeExecutable(),
                              pays.Pays, source) {
  // Set in the body because FPaysParDefaut belongs to the base class, and a derived constructor
  // cannot initialise it in its own list.
  FPaysParDefaut = pays.ParDefaut;
}

// Has to be static: the public constructors call it to prepare an argument, before the object and
// its base exist.
TInformationApplicationCommuneNorvane::TPaysInstallation TInformationApplicationCommuneNorvane::LirePaysInstallation(
    StringView fichier, TypePaysDistribution paysParDefaut) {
  TypePaysDistribution pays = paysParDefaut;
  // The flag tells where the country came from, not which one it is: a file that names the default
  // country still gives false.
  if (!fichier.empty() && LirePaysDistribution(fichier, pays)) return {pays, false};
  return {paysParDefaut, true};
}

String FichierDistribution() {
  const String programme = NomFichierExecutable();
  return FichierDonneesProgramme(programme, SansExtension(ExtraireNomFichier(programme)) + kExtensionDistribution);
}

bool LirePaysDistribution(StringView fichier, TypePaysDistribution& pays) {
  try {
    if (TFile::GetSize(fichier) > kTailleMaxFichierDistribution) return false;
    String texte;
    TFichierTexte flux(fichier, fmOpenRead | fmShareDenyWrite);
    flux.LireContenu(texte, TEncoding::UTF8());
    size_t debut = 0, fin = texte.size();
    while (debut < fin && texte[debut] <= u' ') ++debut;
    while (fin > debut && texte[fin - 1] <= u' ') --fin;
    // The whole trimmed text must match, not just its start. "paysdistribution=france" followed by
    // a line break becomes "PAYSDISTRIBUTION=FRANCE" and is accepted, while a blank beside the
    // equals sign or a second line of text is not.
    const String ligne = UpperCase(StringView(texte).substr(debut, fin - debut));
    for (int i = 0; i <= EnumRange<TypePaysDistribution>::Max; ++i) {
      if (ligne == kPrefixeDistribution + TypeInfo<TypePaysDistribution>()->NomValeur(i)) {
        // The output is written only on a match, so a false result leaves the caller's value
        // untouched.
        pays = static_cast<TypePaysDistribution>(i);
        return true;
      }
    }
  } catch (...) {
    // Any failure to read leaves the default country: the program runs without the file.
  }
  return false;
}

RefPtr<IInformationApplication> CreerInformationApplicationConsole() {
  // With sedAucune no environment source is read, and EnvironnementDeploiementModifiable answers
  // false.
  return New<TInformationApplicationCommuneNorvane>(PNV_TS, GANV_AdminServiceWeb, true, FRANCE, sedAucune);
}
