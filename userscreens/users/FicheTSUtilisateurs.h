// The users tab of the controller's client: a page control of up to four
// pages (bit 1 the users list, bit 2 the usage profiles, bit 4 the
// assignments in the profiles, bit 8 the users used in a base), or, when
// the user base is not loaded at construction, only the message saying the
// controller must be reached first (kept until the frame is rebuilt).
//
// The pages are made by the host's creators; a creator that makes nothing
// leaves its sheet empty (the sheet still shows when its bit is set).
// A refresh refreshes only the active page, and nothing while the user is
// typing in a cell.
#pragma once

#include <cstdint>
#include <functional>

#include "administration/entities/EntiteAdministrable.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "controls/panels/NVFrame.h"
#include "platform/core/ResString.h"
#include "application/information/I_InformationApplication.h"
#include "grid/columns/PersistanceColonnes.h"
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userscreens/users/I_GestionParamsAffListeUtilisateurs.h"

struct IGestionBaseUtilisateurs;
struct IGestionDroitsFonctionnelsAdmin;
struct IGestionParamsAffListeUtilisateurs;
struct IGestionImportUtilisateurs;
struct IInformationApplication;
struct IPersistanceColonnes;
class TGestionServeurAdministre;
class TEntiteAdministrable;
class TGestionASParametresAffichage;
class TNVLabel;
class TNVPageControl;
namespace forms {
class TTabSheet;
}

NV_RESOURCESTRING(Chaines_TS_RS_VousDevezEtreConnecteAuControleur,
                  u"Vous devez être connecté au contrôleur pour accéder à ces informations.");
NV_RESOURCESTRING(SPageListeDesUtilisateurs, u"Liste des utilisateurs");
NV_RESOURCESTRING(SPageProfilsDUtilisation, u"Profils d'utilisation");
NV_RESOURCESTRING(SPageAffectationDansLesProfils, u"Affectation dans les profils");
NV_RESOURCESTRING(SPageUtilisateursUtilisesDansLaBase, u"Utilisateurs utilisés dans la base");
NV_RESOURCESTRING(Const_AffichageAdministration_RS_UtilisateursDuReseau, u"Utilisateurs du réseau");
NV_RESOURCESTRING(SParametresAffichageIllisibles,
                  u"La disposition de la liste des utilisateurs n'a pas pu être lue dans le fichier de paramètres "
                  u"de la console (%s). La liste s'affiche avec sa disposition par défaut ; le fichier n'est pas "
                  u"modifié : corrigez-le ou supprimez sa section « ParamsAffListeUtilisateurs ».");

// The pages of the tab (bits).
inline constexpr uint8_t kPageListeUtilisateurs = 1;
inline constexpr uint8_t kPageProfils = 2;
inline constexpr uint8_t kPageAffectations = 4;
inline constexpr uint8_t kPageUtilisateursBase = 8;
// The controller client's tab: the list, the profiles, the assignments.
inline constexpr uint8_t kPagesOngletUtilisateurs = kPageListeUtilisateurs | kPageProfils | kPageAffectations;

// What the host hands to a page's maker.
struct TypeContextePageUtilisateurs {
  IGestionBaseUtilisateurs* GestionBase = nullptr;
  IGestionDroitsFonctionnelsAdmin* DroitsFonctionnels = nullptr;
  IInformationApplication* InformationApplication = nullptr;
  IGestionParamsAffListeUtilisateurs* ParametresAffichage = nullptr;
  IPersistanceColonnes* Colonnes = nullptr;
  IGestionImportUtilisateurs* Import = nullptr;
  uint32_t NumeroServeurDonnees = 0;
};
// A page's maker: the page's control, owned by AOwner, or none.
using TFabriquePageUtilisateurs =
    std::function<forms::TControl*(forms::TComponent* AOwner, const TypeContextePageUtilisateurs& AContexte)>;
// The makers of the users list, the profiles and the assignments pages, as
// their screens register them at start-up (none: the sheet stays empty).
void EnregistrerFabriquePageUtilisateurs(uint8_t APage, TFabriquePageUtilisateurs AFabrique);
void RetirerFabriquePageUtilisateurs(uint8_t APage);

class TFicheTSUtilisateurs : public forms::TComposantAvecInterfaces<TNVSkinFrame, IActualisable> {
  NV_OBJET(TFicheTSUtilisateurs, TNVSkinFrame);

 public:
  TFicheTSUtilisateurs(TComponent* AOwner, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                       RefPtr<IGestionDroitsFonctionnelsAdmin> ADroitsFonctionnels,
                       RefPtr<IGestionParamsAffListeUtilisateurs> AParametresAffichage, uint8_t APages,
                       uint32_t ANumeroServeurDonnees, IGestionImportUtilisateurs* AImport,
                       IPersistanceColonnes* AColonnes, void* AValeur);
  ~TFicheTSUtilisateurs() override;

  // Refreshes the active page (nothing while an input is under way).
  void Actualiser() override;

  TNVLabel* LblMessage = nullptr;
  TNVPageControl* PageControlUtilisateurs = nullptr;
  forms::TTabSheet* TabSheetListe = nullptr;
  forms::TTabSheet* TabSheetProfils = nullptr;
  forms::TTabSheet* TabSheetAffectations = nullptr;
  forms::TTabSheet* TabSheetUtilisateursBase = nullptr;

  forms::TControl* FicheListe() const { return FFicheListe; }
  forms::TControl* FicheProfils() const { return FFicheProfils; }
  forms::TControl* FicheAffectations() const { return FFicheAffectations; }
  forms::TControl* FicheUtilisateursBase() const { return FFicheUtilisateursBase; }
  // The sheets shown, in order.
  int NombreFeuillesVisibles() const;
  void PageControlUtilisateursChange(TObject* ASender);

 protected:
  // The list page: the registered maker's (its import interface given).
  virtual forms::TControl* CreerFicheListe(IGestionImportUtilisateurs* AImport);
  virtual forms::TControl* CreerFicheUtilisateursBase() { return nullptr; }
  virtual void ActualiserUtilisateursBase() {}
  TypeContextePageUtilisateurs Contexte(IGestionImportUtilisateurs* AImport) const;

  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  RefPtr<IGestionDroitsFonctionnelsAdmin> FDroitsFonctionnels;
  RefPtr<IInformationApplication> FInformationApplication;
  RefPtr<IGestionParamsAffListeUtilisateurs> FParametresAffichage;
  void* FValeur = nullptr;
  IPersistanceColonnes* FColonnes = nullptr;
  uint32_t FNumeroServeurDonnees = 0;
  uint8_t FPages = 0;

 private:
  void Construire(IGestionImportUtilisateurs* AImport);
  forms::TTabSheet* CreerFeuille();
  void Placer(forms::TControl* AFiche, forms::TTabSheet* AFeuille);
  static void ActualiserPage(forms::TControl* AFiche);

  forms::TControl* FFicheListe = nullptr;
  forms::TControl* FFicheProfils = nullptr;
  forms::TControl* FFicheAffectations = nullptr;
  forms::TControl* FFicheUtilisateursBase = nullptr;
};

// The controller client's flavour: its pages from the entity (the base
// access, the rights of administrators, the display settings and the
// column store "ListeUtilisateurs"), refreshed with the entity; the display
// settings saved when it goes (or when the entity goes first), unless they
// could not be read: the settings file then keeps what it held.
class TFrameASUtilisateursPlanning : public TFicheTSUtilisateurs {
  NV_OBJET(TFrameASUtilisateursPlanning, TFicheTSUtilisateurs);

 public:
  // `AParametres`: the entity's display settings (may be absent).
  TFrameASUtilisateursPlanning(TComponent* AOwner, TEntiteAdministrable* AEntite,
                               RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                               RefPtr<IGestionDroitsFonctionnelsAdmin> ADroitsFonctionnels,
                               TGestionASParametresAffichage* AParametres, uint8_t APages, void* AValeur);
  ~TFrameASUtilisateursPlanning() override;

  TEntiteAdministrable* Entite() const { return FEntite; }

 private:
  // The display settings saved, once they were read.
  void Sauver();
  // Every list under that control puts its layout in its column store.
  static void SauverColonnesDesListes(forms::TWinControl* AControle);

  TRefEntite<TEntiteAdministrable> FEntite;  // not owned; nil once it goes
  TGestionASParametresAffichage* FParametres;  // the entity's; nil once it goes
};
