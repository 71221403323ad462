/*
 * Converts a program's identity to a small XML document and back. Writing trusts its input, while
 * reading checks the root, the four ordinals and each version number before building an object,
 * and gives null at the first one that fails. Both directions must keep the same attribute names
 * and number forms.
 */
#include "application/update/DescriptionApplication.h"

#include "application/information/ImplInformationApplication.h"
#include "application/information/InfosVersionExecutable.h"
#include "platform/core/Format.h"
#include "serialisation/documents/NombresTexte.h"

namespace {

// AValeur may already hold the parsed number when this answers false, so callers use it only after
// true.
bool OrdinalDescription(const TDomNoeud& ARacine, StringView ANom, int32_t AMax, int32_t& AValeur) {
  return EssayerTexteEnInt32(ARacine.Attribut(ANom), AValeur) && AValeur >= 0 && AValeur <= AMax;
}

}  // namespace

std::shared_ptr<TDomDocument> DocumentDescriptionApplication(IInformationApplication* AInformation) {
  auto document = std::make_shared<TDomDocument>();
  TDomNoeud racine = document->CreerElement(u"InformationApplication");
  document->SetRacine(racine);
  racine.SetAttribut(u"code", AInformation->GetCodeProduit());
  // Enumerations travel as ordinals: reordering their values would change what a peer reads.
  racine.SetAttribut(u"produit", Format(u"%d", static_cast<int32_t>(AInformation->GetProduit())));
  racine.SetAttribut(u"genre", Format(u"%d", static_cast<int32_t>(AInformation->GetGenreApplication())));
  racine.SetAttribut(u"version", AInformation->GetVersion().EnChaine());
  racine.SetAttribut(u"plateforme", Format(u"%d", static_cast<int32_t>(AInformation->GetPlateforme())));
  racine.SetAttribut(u"pays", Format(u"%d", static_cast<int32_t>(AInformation->GetPaysDistribution())));
  return document;
}

RefPtr<IInformationApplication> LireDescriptionApplication(const TDomDocument* ADocument) {
  if (!ADocument) return nullptr;
  const TDomNoeud racine = ADocument->Racine();
  if (!racine || !racine.NomEst(u"InformationApplication")) return nullptr;
  int32_t produit = 0, genre = 0, plateforme = 0, pays = 0;
  if (!OrdinalDescription(racine, u"produit", TypeInfo<TypeProduitNorvane>()->MaxValue, produit) ||
      !OrdinalDescription(racine, u"genre", TypeInfo<TypeGenreApplicationNorvane>()->MaxValue, genre) ||
      !OrdinalDescription(racine, u"plateforme", TypeInfo<TypePlateforme>()->MaxValue, plateforme) ||
      !OrdinalDescription(racine, u"pays", TypeInfo<TypePaysDistribution>()->MaxValue, pays))
    return nullptr;
  std::vector<uint32_t> numeros;
  const String version = racine.Attribut(u"version");
  size_t debut = 0;
  // With "5.12.3", debut goes 0, 2, 5 and the parts are "5", "12", "3"; the missing last dot ends
  // the loop. An empty or absent version skips the loop and gives a version without numbers, not a
  // failure.
  while (!version.empty()) {
    const size_t fin = version.find(u'.', debut);
    const String partie = version.substr(debut, fin == String::npos ? String::npos : fin - debut);
    uint64_t numero = 0;
    // Parsed on 64 bits so that 4294967296 is refused here instead of being cut to 0 by the cast.
    if (!EssayerTexteEnUInt64(partie, numero) || numero > UINT32_MAX) return nullptr;
    numeros.push_back(static_cast<uint32_t>(numero));
    if (fin == String::npos) break;
    debut = fin + 1;
  }
  // The code is taken as it stands, without a check, and sedAucune is fixed because the document
  // carries no such value.
  return RefPtr<IInformationApplication>(New<TInformationApplication>(
      racine.Attribut(u"code"), static_cast<TypeProduitNorvane>(produit), static_cast<TypeGenreApplicationNorvane>(genre),
      TypeVersion::Create(std::move(numeros)), static_cast<TypePlateforme>(plateforme),
      static_cast<TypePaysDistribution>(pays), sedAucune).get());
}
