// The base of the columns the console's screens declare: constructors that
// attach the column to a list panel and register it in its grid in one step,
// or take the column's titles, width, hint and flags from the screen's column
// utility, found by its interface in the map the screen shares with its
// columns.
#pragma once

#include <map>

#include "grid/columns/InfoColonne.h"
#include "grid/columns/UtilitaireAffichageColonne.h"
#include "platform/core/Guid.h"

class TNVSkinListe;

class TNVInfoColonneClientGraphique : public TAbstractInfoColonne {
  NV_OBJET(TNVInfoColonneClientGraphique, TAbstractInfoColonne);

 public:
  // The objects a screen shares with its columns, found by their class.
  using TObjetsColonne = std::map<const TClasse*, TObject*>;
  // Interfaces by their GUID.
  using TInterfacesColonne = std::map<GUID, RefPtr<IInterface>>;

  TNVInfoColonneClientGraphique() = default;

  // The column joins the panel's grid: a name and a 96-PPI width, titles and a width, titles and a
  // count of characters.
  void CreateNom(TNVSkinListe* AListe, TObjetsColonne& AObjets, StringView ANom, int32_t ALargeur,
                 StringView ADefaultHintCelluleTitre);
  void CreateTitre(TNVSkinListe* AListe, TObjetsColonne& AObjets, StringView ANom, StringView ATitreCourt,
                   StringView ATitreLong, int32_t ALargeur, StringView ADefaultHintCelluleTitre, bool AToujoursVisible,
                   forms::TPicture* AImage);
  void CreateNbChr(TNVSkinListe* AListe, TObjetsColonne& AObjets, StringView ANom, StringView ATitreCourt,
                   StringView ATitreLong, StringView ADefaultHintCelluleTitre, int32_t ANombreDefaultChar,
                   bool AToujoursVisible, forms::TPicture* AImage);
  // Bound to the grid but not added to it; the utility is asked, not kept.
  void CreateUtil(TNorvaneListe* AListe, StringView ANom, IUtilitaireAffichageColonneStr* AUtilitaireColonne,
                  TObjetsColonne& AObjets);
  // Not added to any grid; without a utility among the interfaces the column has no titles, no
  // width and is neither authorised nor editable.
  void CreateIO(StringView ANom, TObjetsColonne& AObjets, const TInterfacesColonne& AInterfaces);

  // A panel among the objects gives its grid to a column without one.
  void RecupererObjets(TObjetsColonne& AObjets) override;
  // The column utility among the interfaces, kept.
  virtual void RecupererInterfaces(const TInterfacesColonne& AInterfaces);

 protected:
  RefPtr<IUtilitaireAffichageColonneStr> FUtilColStr;

 private:
  void AjouterALaListe(TNVSkinListe* AListe, TObjetsColonne& AObjets);
};

class TNVInfoColonneSuppressionDefinirColonnesAEradiquer : public TNVInfoColonneClientGraphique {
  NV_OBJET(TNVInfoColonneSuppressionDefinirColonnesAEradiquer, TNVInfoColonneClientGraphique);
};
