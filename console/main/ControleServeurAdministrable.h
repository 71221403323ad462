// The server bar on the left of the console's main window: one tile per
// managed entity of the set of administered servers, the root entity's tile
// on top (the controller's client or the list of remote servers), then one
// tile per server sorted by name, with scroll arrows when they do not fit.
// Selecting a tile makes its entity the active one through the set's
// notification. A server tile shows the server's icon, name and state
// (diode and text), and its pop-up menu renames or removes the server.
//
// - At most one tile is selected; after any layout exactly one is, when
//   there is a tile at all.
// - A removal is posted as a deferred treatment, so that the tile's pop-up
//   menu has finished before the set frees the server and its tile.
// - Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "administration/discovery/GestionServeursAdministres.h"
#include "drawing/colours/TypeJeuCouleur.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"

class TNVLabel;
class TNVPopupMenu;
class TNVFlatBoutonImage;
class TBarreServeursAdministrables;

NV_RESOURCESTRING(ControleServeurAdministrable_RS_ModifierLibelles, u"Modifier les libellés ...");
NV_RESOURCESTRING(ControleServeurAdministrable_RS_Supprimer, u"Supprimer");

// The pictures of the bar's arrows (strips of six state pictures).
inline constexpr const char16_t* kImageFlecheHautBarre = u"ConsoleFlecheHautPlanning";
inline constexpr const char16_t* kImageFlecheBasBarre = u"ConsoleFlecheBasPlanning";

// A tile: icon, name and, for a server, its state line. Clicks on any part
// of it are the tile's.
class TCustomControleServeurAdministrable : public forms::TWinControl {
  NV_OBJET(TCustomControleServeurAdministrable, forms::TWinControl);

 public:
  TCustomControleServeurAdministrable(forms::TComponent* AOwner, TBarreServeursAdministrables* ABarre,
                                      TEntiteAdministrable* AEntite, bool AAvecLigneEtat);
  ~TCustomControleServeurAdministrable() override;

  // The icon's picture (none: a 48 x 48 empty area).
  void SetIcone(const forms::TGraphic* AImage);
  void SetCouleurs(const TJeuxCouleurs& AJeuxCouleurs, forms::TColor ACouleurSelection);
  void SetSelectionne(bool ASelectionne);
  bool Selectionne() const { return FSelectionne; }
  bool Survole() const { return FSurvole; }
  // Lays the children out at the bar's width and sets the tile's height.
  void DisposerContenuTuile();

  TEntiteAdministrable* Entite() const { return FEntite; }
  TBarreServeursAdministrables* Barre() const { return FBarre; }
  TNVLabel* LabelNom() const { return FLabelNom; }
  TNVLabel* LabelEtat() const { return FLabelEtat; }
  forms::TImage* ImageIcone() const { return FImageIcone; }
  forms::TImage* ImageEtat() const { return FImageEtat; }
  bool AvecLigneEtat() const { return FAvecLigneEtat; }

  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void MouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  // The look of the selection and of the hovering.
  void AppliquerApparence();
  int Echelle(int AValeur) const;

  forms::TImage* FImageIcone;
  TNVLabel* FLabelNom;
  forms::TImage* FImageEtat;
  TNVLabel* FLabelEtat;
  TJeuxCouleurs FJeuxCouleurs{};
  forms::TColor FCouleurSelection = forms::clWhite;
  TBarreServeursAdministrables* FBarre;  // not owned
  bool FAvecLigneEtat;
  TEntiteAdministrable* FEntite;  // not owned
  bool FSelectionne = false;

 private:
  void MouseDownFils(forms::TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void EntreeFils(forms::TObject*);
  void SortieFils(forms::TObject*);
  void SetSurvole(bool ASurvole);
  void DimensionnerIcone();

  bool FSurvole = false;
  // The picture's own size (at the screen's density), 0 without one.
  int FLargeurIcone = 0, FHauteurIcone = 0;
};

// The root entity's tile: its name wraps and sizes itself; no state line, no hint.
class TControleInstanciateurServeur : public TCustomControleServeurAdministrable {
  NV_OBJET(TControleInstanciateurServeur, TCustomControleServeurAdministrable);

 public:
  TControleInstanciateurServeur(forms::TComponent* AOwner, TBarreServeursAdministrables* ABarre,
                                TEntiteAdministrable* AEntite);
};

// A server's tile: it follows the server's notifications and offers its
// actions in a pop-up menu.
class TControleServeurAdministrable
    : public forms::TComposantAvecInterfaces<TCustomControleServeurAdministrable, IAbonneGestionServeurAdministre> {
  NV_OBJET(TControleServeurAdministrable, TCustomControleServeurAdministrable);

 public:
  TControleServeurAdministrable(forms::TComponent* AOwner, TBarreServeursAdministrables* ABarre,
                                TGestionServeurAdministreSignale* AServeur, bool AOcculterModificationLibelles);
  ~TControleServeurAdministrable() override;

  // Hint, name, diode and state text from the server.
  void ActualiserTuile();

  void SurSignalement(TGestionServeurAdministre* AEntite) override;
  void SurChangementEtat(TGestionServeurAdministre* AEntite) override;
  void SurModificationLibelles(TGestionServeurAdministre* AEntite) override;

  TGestionServeurAdministreSignale* Serveur() const { return FServeur; }
  TNVPopupMenu* Menu() const { return FMenu; }
  forms::TActionList* Actions() const { return FActions; }
  forms::TAction* ActionModifierLibelles() const { return FActionModifierLibelles; }
  forms::TAction* ActionSupprimer() const { return FActionSupprimer; }

 protected:
  void DoContextPopup(forms::TPoint AMousePos, bool& AHandled) override;

 private:
  void ModifierLibellesExecute(forms::TObject*);
  void ModifierLibellesUpdate(forms::TObject*);
  void SupprimerExecute(forms::TObject*);
  void SupprimerUpdate(forms::TObject*);

  TGestionServeurAdministreSignale* FServeur;  // not owned
  TNVPopupMenu* FMenu;
  forms::TActionList* FActions;
  forms::TAction* FActionModifierLibelles;
  forms::TAction* FActionSupprimer;
  bool FOcculterModificationLibelles;
};

// Orders server tiles by their names' captions, ignoring case, in the user's locale.
struct TComparateurControleServeurAdministrable {
  bool operator()(const TControleServeurAdministrable* A, const TControleServeurAdministrable* B) const;
};

class TBarreServeursAdministrables
    : public forms::TComposantAvecInterfaces<forms::TWinControl, IAbonneGestionServeursAdministres> {
  NV_OBJET(TBarreServeursAdministrables, forms::TWinControl);

 public:
  explicit TBarreServeursAdministrables(forms::TComponent* AOwner);
  ~TBarreServeursAdministrables() override;

  // Once (a second call does nothing): keeps the arguments, makes the root
  // tile and one tile per server, subscribes to the set and lays out.
  // `AHautRacine`: the top of the root tile (the main tool bar's height).
  void InitialiserBarre(const TJeuxCouleurs& AJeuxCouleurs, forms::TColor ACouleurFond,
                        RefPtr<IGestionServeursAdministres> AServeurs,
                        RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                        bool AOcculterModificationLibelles, int32_t AHautRacine);

  void SurAjoutServeur(TGestionServeurAdministreSignale* AEntite) override;
  void SurSuppressionServeur(TGestionServeurAdministreSignale* AEntite) override;
  void SurChangementServeurActif(TEntiteAdministrable* AAncienne, TEntiteAdministrable* ANouvelle,
                                 bool ADeverrouiller) override;

  // Refreshes the tile of that server, when there is one.
  void ActualiserTuile(const String& AIdentifiant);
  // Places the tiles and the arrows (see the algorithm in the source); when
  // no tile is selected then, selects the first with notification.
  void DisposerTuiles();
  // Selects that tile only; with `ANotifier` the set tells every subscriber
  // that the active entity changed.
  void SelectionnerTuile(TCustomControleServeurAdministrable* ATuile, bool ANotifier);

  // ---- What the tiles and the tests read
  TControleInstanciateurServeur* TuileRacine() const { return FTuileRacine; }
  TControleServeurAdministrable* Tuile(const String& AIdentifiant) const;
  // The server tiles in the order of the layout (by name).
  std::vector<TControleServeurAdministrable*> TuilesTriees() const;
  TNVFlatBoutonImage* FlecheHaut() const { return FFlecheHaut; }
  TNVFlatBoutonImage* FlecheBas() const { return FFlecheBas; }
  int32_t DecalageDefilement() const { return FDecalage; }
  forms::TImageList* ImagesBouclier() const { return FImagesBouclier.get(); }
  int32_t IndexImageBouclier() const { return FIndexImageBouclier; }
  const RefPtr<IGestionServeursAdministres>& Serveurs() const { return FServeurs; }
  const RefPtr<IGestionTraitementDiffere>& GestionTraitementDiffere() const { return FGestionTraitementDiffere; }

  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 protected:
  void Resize() override;

 private:
  TControleServeurAdministrable* CreerTuileServeur(TGestionServeurAdministreSignale* AServeur);
  // The entities of the tiles selected before and after.
  struct TChangementSelection {
    TEntiteAdministrable* avant = nullptr;
    TEntiteAdministrable* apres = nullptr;
  };
  TChangementSelection MarquerSelection(TCustomControleServeurAdministrable* ATuile);
  void NotifierSelection(const TChangementSelection& AChangement);
  // The layout itself; true when a tile is selected.
  bool PlacerTuiles();
  void CliquerFleche(forms::TObject* ASender);
  void PreparerBouclier();

  TControleInstanciateurServeur* FTuileRacine = nullptr;
  std::map<String, std::unique_ptr<TControleServeurAdministrable>> FTuiles;
  TJeuxCouleurs FJeuxCouleurs{};
  forms::TColor FCouleurFond = forms::clWhite;
  RefPtr<IGestionServeursAdministres> FServeurs;
  RefPtr<IGestionTraitementDiffere> FGestionTraitementDiffere;
  int32_t FHautRacine = 0;
  bool FOcculterModificationLibelles = false;
  TNVFlatBoutonImage* FFlecheHaut;
  TNVFlatBoutonImage* FFlecheBas;
  int32_t FDecalage = 0;
  std::unique_ptr<forms::TImageList> FImagesBouclier;
  int32_t FIndexImageBouclier = -1;
  bool FDisposition = false;
};
