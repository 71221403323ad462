// TGestionSkin, the skin service (I_GestionSkin.h). Its constructor loads
// and activates the theme the libraries' options choose (a theme file, or
// the built-in dark or light theme), builds the two sorted lists of colour
// sets, creates skin data 0 ("Citrouille") and 1 ("NEUTRE"), and, given the
// application's multi-invocation manager, subscribes skin data 1 to the
// window colour-set change event. It must exist before the first form.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "drawing/skin/I_GestionSkin.h"
#include "drawing/skin/Type_CouleurFenetreEvents.h"
#include "foundation/objects/ObjetInterfacable.h"

class TGestionnaireInvocateursMultiples;

NV_RESOURCESTRING(SGestionSkinNumeroInconnu, u"Aucune donnée de skin sous le numéro %d");
NV_RESOURCESTRING(SGestionSkinCleInconnue, u"Aucun jeu de couleurs sous la clé %d");

// Compares colour sets by name in the user's locale, case counting.
int32_t ComparerJeuxCouleurs(const TJeuxCouleurs& A, const TJeuxCouleurs& B);

class TGestionSkin : public TAvecInterfaces<TObjetInterfacable, IGestionSkin> {
  NV_CLASSE(TGestionSkin, TObjetInterfacable);

 public:
  // AGestionnaireInvocateurs may be nil (no subscription). A theme that
  // cannot be loaded raises out of the constructor, no theme activated.
  explicit TGestionSkin(TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs);
  ~TGestionSkin() override;

  TNVSkinData* GetSkinData(int32_t ANumero) override;
  void AppliquerSkinData(TComponent* AComposant, int32_t ANumero) override;
  TJeuxCouleurs GetJeuCouleursSkinData(int32_t ANumero) override;
  TJeuxCouleurs GetJeuCouleurs(int32_t ACle) override;
  void SetJeuCouleurs(int32_t ACle, const TJeuxCouleurs& AJeu) override;
  int32_t GetNombreJeuxCouleurs() override { return static_cast<int32_t>(FJeuxCouleurs.size()); }
  String GetNomJeuCouleurs(int32_t AIndex) override;
  bool TrouverJeuCouleurs(StringView ANom, TJeuxCouleurs& AJeu) override;
  TJeuxCouleurs GetJeuCouleursParIndex(int32_t AIndex) override;
  int32_t GetNombreJeuxCouleursSupplementaires() override {
    return static_cast<int32_t>(FJeuxCouleursSupplementaires.size());
  }
  String GetNomJeuCouleursSupplementaire(int32_t AIndex) override;
  bool TrouverJeuCouleursSupplementaire(StringView ANom, TJeuxCouleurs& AJeu) override;
  TJeuxCouleurs GetJeuCouleursSupplementaireParIndex(int32_t AIndex) override;
  TJeuxCouleurs GetJeuCouleursCourant() override { return FJeuCouleursCourant; }
  void SetJeuCouleursCourant(const TJeuxCouleurs& AJeu) override { FJeuCouleursCourant = AJeu; }

  // The handler of the window colour-set change event: skin data 1 takes the set.
  void SurChangementJeuCouleursFenetre(TJeuxCouleurs AJeuxCouleurs);

  // The theme the options choose, loaded and made active (nothing when the
  // option is off). Raises the style engine's exception on a bad theme.
  static void ChargerTheme();

 private:
  void SetSkinData(int32_t ANumero, std::unique_ptr<TNVSkinData> ASkinData);
  TNVSkinData* SkinData(int32_t ANumero) const;

  TJeuxCouleurs FJeuCouleursCourant{};
  std::vector<std::unique_ptr<TNVSkinData>> FSkinDatas;
  std::vector<TJeuxCouleurs> FJeuxCouleurs;
  std::vector<TJeuxCouleurs> FJeuxCouleursSupplementaires;
  std::map<int32_t, TJeuxCouleurs> FJeuxCouleursParCle;
  TGestionnaireInvocateursMultiples* FGestionnaireInvocateurs = nullptr;
};
