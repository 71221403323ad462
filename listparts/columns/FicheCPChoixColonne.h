// The column chooser, "Personnalisation des listes": which columns of a list
// are shown and in which order, and how many of the first shown columns act
// as grouping levels (only cumulable ones, flagged with a sigma). The shown
// columns are the destination of a two-list transfer control, the hidden ones
// its origin; each column is an element numbered by its place among the
// columns sorted by long title. The owner fills the form, shows it modally
// and, when the user validates, reads back the columns and the levels.
#pragma once

#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "grid/columns/ChoixColonnes.h"
#include "listparts/transfer/TransfertOrigineDestination.h"

class TNVGroupBox;
class TNVGridPanel;
class TNVHTMLViewer;
class TNVLabel;
class TNVComboBox;
class TNVSkinPanel;
class TNVButton;
class TNVFlatBoutonImage;
class TNVSkinTransfert;

NV_RESOURCESTRING(STitreFichePersoListes, u"Personnalisation des listes");
NV_RESOURCESTRING(SDefinitionDesCumuls, u"Définition des cumuls");
NV_RESOURCESTRING(SNombreDeRubriquesACumuler, u"Nombre de rubriques à cumuler :");
NV_RESOURCESTRING(SChoixColonneValider, u"Valider");
NV_RESOURCESTRING(SChoixColonneAnnuler, u"Annuler");
NV_RESOURCESTRING(SLargeurParDefautDesColonnes, u"Largeur par défaut des colonnes");
NV_RESOURCESTRING(SExplicationCumuls,
                  u": seules les colonnes marquées de ce symbole sont cumulables, leur ordre détermine leur niveau de "
                  u"cumul.");
NV_RESOURCESTRING(SColonnesAffichees, u"Colonnes affichées");
NV_RESOURCESTRING(SColonnesCachees, u"Colonnes cachées");
NV_RESOURCESTRING(SToutesLesColonnes, u"Toutes");
NV_RESOURCESTRING(SAucuneColonne, u"Aucune");
NV_RESOURCESTRING(SSeulesColonnesSigmaCumulables, u"Seules les colonnes marquées de (Σ) peuvent être cumulables");
NV_RESOURCESTRING(SModificationImpossible, u"Modification impossible");

inline constexpr char16_t kAidePersonnaliserLaListe[] = u"MFichePersonnaliserLaListe";
inline constexpr char16_t kAidePersoListeSaufOrdre[] = u"MFichePersoListeSaufOrdre";

class TFicheCPChoixColonne : public forms::TComposantAvecInterfaces<TNVSkinForm, IFicheCPChoixColonne> {
  NV_OBJET(TFicheCPChoixColonne, TNVSkinForm);

 public:
  explicit TFicheCPChoixColonne(TComponent* AOwner);
  ~TFicheCPChoixColonne() override;

  // ---- IFicheCPChoixColonne
  void Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs, int32_t ANbCumulables,
                   const String& ATitre, bool AAvecZeroCumul, int32_t ANombreCumuls, int32_t ANombreCumulsMax,
                   bool AAvecLibelleCourt) override;
  void SetActionLargeursParDefaut(TDelegate<void()> AAction) override;
  void SetDecorateur(IDecorateurChoixColonne* ADecorateur) override;
  void RetirerDecorateur() override;
  void Vider() override;
  void SetModeCumulees(bool AValeur) override { FModeCumulees = AValeur; }
  void SetAvecSurcolonnes(bool AValeur) override { FAvecSurcolonnes = AValeur; }
  void SetSurcolonnes(const TSurcolonnes& ASurcolonnes, bool AAvecSurcolonnes) override;
  TListeColonnesChoisies GetColonnes() override;
  std::vector<String> GetColonnesAffichees() override;
  std::vector<TypeDescriptifColonne> GetDescriptifs() override;
  int32_t GetNombreCumuls() override { return FNombreCumuls; }
  int32_t GetNombreCumulsMax() override { return FNombreCumulsMax; }
  bool GetToutesFixes() override { return FToutesFixes; }
  String GetNomColonne(TypeListeSelection AZone, int32_t ARow) override;
  const std::vector<String>& GetColonnesCumulees() override { return FColonnesCumulees; }
  const TDescriptifsParNom& GetDescriptifsParNom() override { return FDescriptifs; }
  int ShowModal() override;
  bool GetModeCumulees() override { return FModeCumulees; }

  // The number of the shown columns in the one call the owner makes.
  int32_t GetColonnes(TListeColonnesChoisies& AColonnes);
  // Whether N grouping levels are possible with the shown columns.
  bool PeutCumuler(int32_t N);
  bool AppliquerNombreCumuls(int32_t N);
  bool AccepterDeplacement(int32_t AOldPos, int32_t ANewPos);
  // The element of a column name (0: unknown).
  uint32_t ElementDe(const String& ANom) const;
  const String& NomDe(uint32_t AElement) const;

  // ---- Parts
  const String& PageAide() const { return FPageAide; }
  bool LargeursParDefautDemandees() const { return FLargeursParDefautDemandees; }
  TNVGroupBox* GroupeDefinitionCumul() const { return GB_DefinitionCumul; }
  TNVComboBox* ComboNombreCumuls() const { return CBNombresCumuls; }
  TNVLabel* LibelleNombreCumuls() const { return LabelNombreCumuls; }
  TNVHTMLViewer* ExplicationCumuls() const { return HTMLViewerDefinitionCumuls; }
  TNVButton* BoutonValider() const { return BtnFermer; }
  TNVButton* BoutonAnnuler() const { return BtnAnnuler; }
  TNVButton* BoutonLargeursParDefaut() const { return BtnLargeursParDefaut; }
  TNVSkinTransfert* Transfert() const { return FControleTransfert; }
  TNVSkinPanel* PiedDePage() const { return PanelPiedDePage; }
  // The layout after a change of size or density (what the deferred resize runs).
  void Disposer();

 protected:
  void DoShow() override;

 private:
  void CreerControles();
  void RemplirComboCumuls(int32_t ALimite);
  int32_t PositionCombo() const;
  void ChargerDescriptifs(const std::vector<TypeDescriptifColonne>& AColonnes);
  void ConstruireTransfert();
  void RecalculerCumuls();
  void SynchroniserVisibles(std::span<const uint32_t> AElements);
  const TypeDescriptifColonne* Descriptif(const String& ANom) const;
  const TypeDescriptifColonne* DescriptifElement(uint32_t AElement) const;
  bool EstCumulee(const String& ANom) const;
  String TitreGlisser(const TypeDescriptifColonne* D) const;
  void Changement();
  void NotifierPanneau();

  // ---- Handlers
  void CBNombresCumulsChange(TObject* ASender);
  void LargeursParDefautClick(TObject* ASender);
  void LargeursParDefautAction(TObject* ASender);
  void NVSkinFormClose(TObject* ASender, forms::TCloseAction& AAction);
  void NVSkinFormPostResize(TObject* ASender);
  void EdtSelectionColonnesOnListeChange(TObject* ASender);
  bool EdtSelectionColonnesSurRequetePassage(TObject* ASender, uint32_t AElement, TypeRequete ATypeRequete);
  bool EdtSelectionColonnesSurRequeteTransfert(TObject* ASender, uint32_t ADemandes, uint32_t AAccordes);
  bool EdtSelectionColonnesOnAcceptMove(TObject* ASender, int32_t AOldPos, int32_t ANewPos);
  String EdtSelectionColonnesSurInfoDragDestination(TObject* ASender, int32_t ACol, int32_t ARow);
  String EdtSelectionColonnesSurInfoDragOrigine(TObject* ASender, int32_t ACol, int32_t ARow);
  void EdtSelectionColonnesSurPassageVersOrigine(TObject* ASender, std::span<const uint32_t> AElements);
  void EdtSelectionColonnesSurPassageVersDestination(TObject* ASender, std::span<const uint32_t> AElements);
  bool EdtSelectionColonnesSurAutoriserBoutonHaut(TObject* ASender);
  bool EdtSelectionColonnesSurAutoriserBoutonBas(TObject* ASender);
  void EdtSelectionColonnesOnMoveItem(TObject* ASender, uint32_t ANouvelElementInf, uint32_t ANouvelElementSup);
  // The row cursors of both lists.
  bool PremierOrigine(TObject* ASender, const TListCoord& ACellule);
  bool AvancerOrigine(TObject* ASender, const TListCoord& ACellule);
  bool PremierDestination(TObject* ASender, const TListCoord& ACellule);
  bool AvancerDestination(TObject* ASender, const TListCoord& ACellule);

  // The dynamic variant edits the columns and their order.
  friend class TFicheCPChoixColonneDynamique;

  // ---- Controls
  TNVGroupBox* GB_DefinitionCumul = nullptr;
  TNVGridPanel* PanelDefinitionCumuls = nullptr;
  TNVHTMLViewer* HTMLViewerDefinitionCumuls = nullptr;
  TNVLabel* LabelNombreCumuls = nullptr;
  TNVComboBox* CBNombresCumuls = nullptr;
  TNVSkinPanel* PanelPiedDePage = nullptr;
  TNVButton* BtnFermer = nullptr;
  TNVButton* BtnAnnuler = nullptr;
  TNVButton* BtnLargeursParDefaut = nullptr;
  TNVFlatBoutonImage* BtnFicheAide = nullptr;
  TNVSkinTransfert* FControleTransfert = nullptr;

  // ---- State
  std::vector<String> FNomsTries;
  std::vector<String> FOrdreAffichage;
  std::vector<String> FColonnesCumulees;
  TDescriptifsParNom FDescriptifs;
  int32_t FNombreCumuls = 0;
  int32_t FNombreCumulsMax = 0;
  bool FToutesFixes = false;
  bool FAvecTitresCourts = false;
  bool FLargeursParDefautDemandees = false;
  bool FAvecZeroCumul = true;
  // The density the explanation's picture was made for: the chooser's.
  int FPpiExplication = 0;
  bool FModeCumulees = false;
  bool FAvecSurcolonnes = false;
  TDelegate<void()> FOnChangement;
  TDelegate<void()> FActionLargeursParDefaut;
  RefPtr<IDecorateurChoixColonne> FPanneau;
  RefPtr<ITransfertOrigineDestination> FTransfert;
  TSurcolonnes FSurcolonnes;
  String FPageAide;
  int32_t FCurseurOrigine = 0;
  int32_t FCurseurDestination = 0;
};

// The chooser with, above the cumul definition, one row per dynamic column source: a caption and a
// combo of the values 0 to the source's maximum. A change of value brings the source's columns in (shown
// or hidden as the source says) or takes them out of both lists.
class TFicheCPChoixColonneDynamique : public TFicheCPChoixColonne {
  NV_OBJET(TFicheCPChoixColonneDynamique, TFicheCPChoixColonne);

 public:
  TFicheCPChoixColonneDynamique(TComponent* AOwner,
                                std::vector<RefPtr<IUtilitaireAffichageColonneDynamique>> AUtilitaires);
  ~TFicheCPChoixColonneDynamique() override;

  // ---- Parts
  TNVSkinPanel* PanneauDynamique() const { return FPanneauDynamique; }
  // The combo of source I (nil when the source has no row).
  TNVComboBox* ComboDynamique(size_t I) const { return I < FCombos.size() ? FCombos[I] : nullptr; }
  const std::vector<int32_t>& ValeursInitiales() const { return FValeursInitiales; }

 private:
  int ConstruireLignesDynamiques();
  void SurChangementDynamique(TObject* ASender);
  void BtnAnnulerClick(TObject* ASender);

  std::vector<RefPtr<IUtilitaireAffichageColonneDynamique>> FUtilitaires;
  std::vector<int32_t> FValeursInitiales;
  std::vector<TNVComboBox*> FCombos;
  TNVSkinPanel* FPanneauDynamique = nullptr;
};

// The factory the program registers at start-up (InitialiserListparts): each form it makes frees
// itself with the last reference to it, or goes with its owner when that is freed first.
class TInstanciateurFicheCPColonne : public TAvecInterfaces<TObjetInterfacable, IInstanciateurFicheChoixColonne> {
  NV_CLASSE(TInstanciateurFicheCPColonne, TObjetInterfacable);

 public:
  TInstanciateurFicheCPColonne() : TAvecInterfaces(true) {}
  RefPtr<IFicheCPChoixColonne> Instancier(forms::TCustomForm* AOwner) override;
  RefPtr<IFicheCPChoixColonne> CreerDynamique(
      forms::TCustomForm* AOwner,
      const std::vector<RefPtr<IUtilitaireAffichageColonneDynamique>>& AUtilitaires) override;
};
