/*
 * Builds, merges, orders and looks up the column descriptors handed to the column chooser. A
 * super-column takes over the settings of its first sub-column, then widens as others are
 * appended, each kept as a copy. Sorting and searching work on the list's top level and do not go
 * down into sub-columns.
 */
#include "grid/columns/ChoixColonnes.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <algorithm>

#include "platform/core/Format.h"

RefPtr<IInstanciateurFicheChoixColonne> GInstanciateurFicheChoixColonne;
NV_JONCTION_PROCESSUS(GInstanciateurFicheChoixColonne, GInstanciateurFicheChoixColonne);

namespace {

String JoindreDescriptifs(const String& AGauche, const String& ADroite) {
  return Format(u"%s / %s", {AGauche, ADroite});
}

}  // namespace

TypeDescriptifColonne TypeDescriptifColonne::Create(StringView ANom, StringView ALibelleCourt, StringView ALibelleLong,
                                                    StringView AHint, bool AVisible, bool AToujoursVisible, bool AFixe,
                                                    int32_t ARang, int32_t AIndexSurcolonne) {
  TypeDescriptifColonne d;
  d.Nom = String(ANom);
  d.LibelleCourt = String(ALibelleCourt);
  d.LibelleLong = String(ALibelleLong);
  d.Hint = String(AHint);
  d.Visible = AVisible;
  d.ToujoursVisible = AToujoursVisible;
  d.Fixe = AFixe;
  d.Rang = ARang;
  d.IndexSurcolonne = AIndexSurcolonne;
  return d;
}

// With IndexSurcolonne 3 the name is "Surcol_3". Fields not assigned here, such as FixedRight,
// Cachee, Image and EstAutogen, keep their defaults, so the names follow later sub-columns only
// once the caller sets EstAutogen.
TypeDescriptifColonne TypeDescriptifColonne::CreateSurcol(StringView ALibelle,
                                                          const TypeDescriptifColonne& APremiereSouscolonne) {
  TypeDescriptifColonne d;
  d.Nom = Format(u"Surcol_%d", {APremiereSouscolonne.IndexSurcolonne});
  d.LibelleCourt = String(ALibelle);
  d.LibelleLong = String(ALibelle);
  d.Hint = APremiereSouscolonne.Hint;
  d.Visible = APremiereSouscolonne.Visible;
  d.ToujoursVisible = APremiereSouscolonne.ToujoursVisible;
  d.Fixe = APremiereSouscolonne.Fixe;
  d.Cumulable = APremiereSouscolonne.Cumulable;
  d.Cumulee = APremiereSouscolonne.Cumulee;
  d.Rang = APremiereSouscolonne.Rang;
  d.IndexSurcolonne = APremiereSouscolonne.IndexSurcolonne;
  d.Souscolonnes.push_back(APremiereSouscolonne);
  return d;
}

void TypeDescriptifColonne::AjouterSouscolonne(const TypeDescriptifColonne& ASouscolonne) {
  // Each call extends the current text: "A", then "B" and "C", gives "A / B / C", so the order of
  // calls shows.
  if (EstAutogen) {
    Nom = JoindreDescriptifs(Nom, ASouscolonne.Nom);
    LibelleCourt = JoindreDescriptifs(LibelleCourt, ASouscolonne.LibelleCourt);
    LibelleLong = JoindreDescriptifs(LibelleLong, ASouscolonne.LibelleLong);
  }
  Hint = JoindreDescriptifs(Hint, ASouscolonne.Hint);
  // A sub-column can only widen what the super-column allows, never narrow it.
  Visible = Visible || ASouscolonne.Visible;
  ToujoursVisible = ToujoursVisible || ASouscolonne.ToujoursVisible;
  Fixe = Fixe || ASouscolonne.Fixe;
  Cumulable = Cumulable || ASouscolonne.Cumulable;
  Cumulee = Cumulee || ASouscolonne.Cumulee;
  // Rang is left alone, so the group keeps the place of its first sub-column.
  Souscolonnes.push_back(ASouscolonne);
}

void TUtilitaireDescriptifColonne::Trier(std::vector<TypeDescriptifColonne>& ADescriptifs) {
  if (ADescriptifs.size() < 2) return;
  // std::sort is not stable: columns equal on all three keys may come out in either order,
  // whatever their order before.
  std::sort(ADescriptifs.begin(), ADescriptifs.end(),
            [](const TypeDescriptifColonne& a, const TypeDescriptifColonne& b) {
              if (a.FixedRight != b.FixedRight) return !a.FixedRight;
              if (a.Rang != b.Rang) return a.Rang < b.Rang;
              return a.Visible && !b.Visible;
            });
}

int32_t TUtilitaireDescriptifColonne::IndexOfNomColonne(const std::vector<TypeDescriptifColonne>& ADescriptifs,
                                                        StringView ANomColonne) {
  // The comparison is exact and runs from the front, so the first of duplicate names wins.
  for (size_t i = 0; i < ADescriptifs.size(); ++i)
    if (ADescriptifs[i].Nom == ANomColonne) return static_cast<int32_t>(i);
  return -1;
}
