// The users tab's page "Affectation dans les profils": on the left the data
// servers (plannings) the acting user administers, on the right the profiles
// of the single data server selected with their users. Two buttons apply an
// assignment model to that data server or save its assignments as a new
// model. A creator may fix the data server, and the left list is then hidden.
#pragma once

#include <cstdint>
#include <vector>

#include "application/services/ServiceNorvaneActualisation.h"
#include "controls/panels/NVFrame.h"
#include "grid/tables/TypeListeSelec.h"
#include "platform/core/ResString.h"
#include "selection/contents/ContenuSelecXi.h"

class TContenuTS_AffectationsUtilisateurs;
class TListeSelec;
class TNVButton;
class TNVFlatBoutonImage;
class TNVPanelTitre;
class TNVSkinPanel;
struct IGestionBaseUtilisateurs;
struct IInformationApplication;

NV_RESOURCESTRING(STitreAffectationDansLesProfils, u"Affectation des utilisateurs dans les profils");
NV_RESOURCESTRING(STitrePlanningsAffectation, u"Plannings");
NV_RESOURCESTRING(SBoutonAppliquerModele, u"Appliquer un modèle d'affectations");
NV_RESOURCESTRING(SBoutonCreerModele, u"Enregistrer ces affectations dans un modèle");
NV_RESOURCESTRING(SMenuRetirerDuProfil, u"Retirer du profil");
NV_RESOURCESTRING(SSelectionnezUnPlanning, u"Sélectionnez un planning");
NV_RESOURCESTRING(SConnexionControleurNecessaire,
                  u"Vous devez être connecté au contrôleur pour accéder à ces informations.");
NV_RESOURCESTRING(SColonneNomServeurDonnees, u"Nom");

inline constexpr const char16_t* kAideFicheAffectationUtilisateurs = u"MFicheAffectationUtilisateurs";
inline constexpr const char16_t* kAideModeleAffectation = u"MFicheModeleAffectation";
inline constexpr uint16_t kGlypheMonsieurFiche = 0xF128;

// The data servers the acting user administers (a super-administrator: all), by name.
class TContenuSelecServeurDonnees : public TContenuSelecXi {
  NV_CLASSE(TContenuSelecServeurDonnees, TContenuSelecXi);

 public:
  TContenuSelecServeurDonnees(RefPtr<IGestionBaseUtilisateurs> AGestionBase, const std::vector<uint32_t>& AInitiale);

  void GetNumerosArticles(std::vector<uint32_t>& ANumeros) override;
  String GetTexteArticle(uint32_t ANumero, int32_t AColonne) override;
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  bool EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t) override { return true; }
  // The data servers of these rows.
  std::vector<uint32_t> ServeursDesLignes(const std::vector<int32_t>& ALignes) const;

 private:
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
};

class TFicheListesAffectationUtilisateurs
    : public forms::TComposantAvecInterfaces<TNVSkinFrame, IContainerListeSelec, IActualisable> {
  NV_OBJET(TFicheListesAffectationUtilisateurs, TNVSkinFrame);

 public:
  // `AServeurDonneesFixe`: 0 lets the user choose among the data servers on the left.
  TFicheListesAffectationUtilisateurs(TComponent* AOwner, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                      RefPtr<IInformationApplication> AInformation, uint32_t AServeurDonneesFixe);
  ~TFicheListesAffectationUtilisateurs() override;

  // ---- IActualisable
  void Actualiser() override;
  // ---- IContainerListeSelec
  void SurChangementSelection(IListeSelec* AListe) override;
  void SurEtatValidation(IListeSelec* AListe, TypeEtatValidation AEtat) override;
  void SurModificationListe(IListeSelec*, int32_t, int32_t) override {}
  void SurEditionEnCours(IListeSelec*, bool) override {}
  void SurDimensionnement(IListeSelec*, int32_t, int32_t) override {}

  void SurChangementServeur();
  void ibtnAppliquerModeleClick(TObject* ASender);
  void ibtnCreerModeleClick(TObject* ASender);
  void BtnMonsieurFicheClick(TObject* ASender);
  void PanelPrincipalPostResize(TObject* ASender);
  // The withdraw of the context menu.
  void RetirerDuProfil(TObject* ASender);

  // The data servers concerned: the fixed one, or those selected on the left.
  std::vector<uint32_t> ServeursConcernes();
  bool ValidationEnCours() const { return FValidationEnCours; }

  TNVSkinPanel* PanelPrincipal = nullptr;
  TNVSkinPanel* PanelGauche = nullptr;
  TNVPanelTitre* TitreListeProfils = nullptr;
  TNVSkinPanel* PanelDroit = nullptr;
  TNVPanelTitre* PanelTitreUtilisateurs = nullptr;
  TNVSkinPanel* PanelBoutons = nullptr;
  TNVButton* ibtnAppliquerModele = nullptr;
  TNVButton* ibtnCreerModele = nullptr;
  TNVFlatBoutonImage* BtnMonsieurFiche = nullptr;
  TNVSkinPanel* PanelListe = nullptr;
  TListeSelec* ListeServeurs() const { return FListeServeurs; }
  TListeSelec* ListeAffectations() const { return FListeAffectations; }
  TContenuTS_AffectationsUtilisateurs* ContenuAffectations() const { return FContenuAffectations; }
  TContenuSelecServeurDonnees* ContenuServeurs() const { return FContenuServeurs; }

 protected:
  void Resize() override;
  // The panels are placed again once the children have their new sizes.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void FormCreate();
  bool BaseChargee();
  void ActiverBoutonsModeles(size_t ANombre);

  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  RefPtr<IInformationApplication> FInformation;
  uint32_t FServeurDonneesFixe;
  TContenuSelecServeurDonnees* FContenuServeurs = nullptr;  // owned
  TListeSelec* FListeServeurs = nullptr;
  TContenuTS_AffectationsUtilisateurs* FContenuAffectations = nullptr;  // owned
  TListeSelec* FListeAffectations = nullptr;
  bool FValidationEnCours = false;
  bool FActualisationEnCours = false;
};
