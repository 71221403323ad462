// The display table of the servers administered at a distance: one row per
// entry of the list of remotely administered servers, ordered by name. A
// row is known by its identifier in that list (a text); its reference
// number is the number the table gives that identifier the first time it
// sees it, kept for the table's life, so that checks follow a server
// across reloads that renumber the rows.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/containers/GenericsHashMap.h"
#include "grid/tables/TableAff.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct TypeAffServeurADistance {
  NV_FIELDS(TypeAffServeurADistance,
    (FValeurTri, int32_t),
    (Nom, String),
    (NomDomaine, String),
    (Port, uint16_t),
    (Description, String),
    (IdentifiantUnique, String))
};

// Columns of the servers list (column 0 is the list's own).
inline constexpr int32_t cColonneServeurNom = 1;
inline constexpr int32_t cColonneServeurNomDomaine = 2;
inline constexpr int32_t cColonneServeurPort = 3;
inline constexpr int32_t cColonneServeurDescription = 4;

class TTableAffServeurADistance : public TTableAff<TypeAffServeurADistance> {
 public:
  TTableAffServeurADistance();

  // Empties the rows and adds one per entry, in the list's order. `TEntree`
  // is the list's entry: `Identifiant`, `Nom`, `AdresseServeur`,
  // `PortServeur` and `Description`.
  template <class TEntree>
  void Configurer(const std::vector<TEntree>& AServeurs) {
    FXiAff->Vider();
    for (const TEntree& serveur : AServeurs) {
      TypeAffServeurADistance ligne;
      FXiAff->LigneVierge(ligne);
      ligne.IdentifiantUnique = serveur.Identifiant;
      ligne.Nom = serveur.Nom;
      ligne.NomDomaine = serveur.AdresseServeur;
      ligne.Port = serveur.PortServeur;
      ligne.Description = serveur.Description;
      AjouterOuModifierServeurADistance(0, ligne);
    }
    MajVisibilitesEtTri();
  }
  // Adds the row for article number 0, replaces that article otherwise; the
  // article's number, 0 when the article to replace does not exist.
  uint32_t AjouterOuModifierServeurADistance(uint32_t ANumero, const TypeAffServeurADistance& ALigne);
  // The row of an identifier; 0 when none.
  uint32_t NumeroDeServeur(const String& AIdentifiant) const;
  // The reference number of an identifier (given at first sight); 0 for the empty one.
  uint32_t NumeroRefDIdentifiant(const String& AIdentifiant);

  bool CalculerVisibilite(uint32_t ANumero) override;
  uint32_t GetNumeroArticleRef(const TypeAffServeurADistance& AContenu) override;
  // The identifier that the reference number stands for.
  void RemplirContenuRef(TypeAffServeurADistance& AContenu, uint32_t ANumeroArticleRef) override;
  // By name (without regard to case, in the user's locale), then by identifier.
  int32_t ComparerPourTri(const TypeAffServeurADistance& AContenu1,
                          const TypeAffServeurADistance& AContenu2) override;
  String GetTexteChampStd(uint32_t ANumero, const TypeAffServeurADistance& AContenu, int32_t ACol) override;

 private:
  THashMap<String, uint32_t> FNumerosRef;
  std::vector<String> FIdentifiantsRef;  // by reference number - 1
};
