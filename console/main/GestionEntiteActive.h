// How the main window follows its active entity: the switch from one entity
// to another, the reactions to the entity's state changes and to the demand
// actions (switch to a server, refresh its tile), and the content panel,
// which shows the chosen tab's frame, the tab's caption (entity locked or
// tab without frame) or, while the entity cannot be reached, the HTML
// explanation of why, centred. The work that must not run inside a
// notification is posted as deferred treatments (below).
//
// TGestionEntiteActive is a component the main window owns: it works on the
// window's tab strip, content scroll box, rounded panel and HTML viewer,
// which the window gives it, and asks the window, through
// IFenetreEntiteActive, for what belongs to the window itself (the banner
// and its menu entries, the lock button, the title and its buttons, the
// server bar). Main thread only.
#pragma once

#include <cstdint>

#include "administration/discovery/GestionServeursAdministres.h"
#include "administration/discovery/I_ListeServeursAdministresADistance.h"
#include "administration/entities/EntiteAdministrable.h"
#include "administration/entities/GestionServeurAdministre.h"
#include "application/services/TraitementDiffere.h"
#include "application/services/TraitementDiffereApresSortieSaisieEtFermetureFiches.h"
#include "console/main/MoteurAffichageAS.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/panels/NVFrame.h"
#include "controls/panels/NVSkinPanel.h"
#include "foundation/system/I_Attente.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/forms/Forms.h"

class TGestionMenuConfigurationAdminServeur;
class THtmlContent;

inline constexpr char16_t kIdTraitementDiffActualisationBarre[] = u"IdTraitementDiffActualisationBarre";
inline constexpr char16_t kIDErreurConnexion[] = u"IDErreurConnexion";

NV_RESOURCESTRING(SAucunMessageDisponible, u"Aucun message n'est actuellement disponible");
// A tab whose page cannot be made: said in the content panel.
NV_RESOURCESTRING(SOngletNonAfficheRaison, u"L'onglet « %s » n'a pas pu être affiché : %s");
NV_RESOURCESTRING(SOngletNonAffiche, u"L'onglet « %s » n'a pas pu être affiché.");

// What the main window does for its active entity.
class IFenetreEntiteActive {
 public:
  virtual ~IFenetreEntiteActive() = default;
  // The old entity's banner goes with the menu entries it added; the hint of
  // the banner image is cleared.
  virtual void RetirerBandeau() = 0;
  // The new entity's banner image, banner (shown in its panel) and menu
  // entries (merged into the main menu), with the entity's configuration
  // menu manager; the assistance provider that comes with the banner.
  virtual void InstallerBandeau(TEntiteAdministrable* AEntite, TGestionMenuConfigurationAdminServeur* AGestionMenu) = 0;
  virtual void SetIndicationBandeau(const String& AIndication) = 0;
  // The lock button shown or hidden, and the lock picture with it (hidden by
  // force with the button).
  virtual void AfficherBoutonVerrou(bool AVisible) = 0;
  virtual void ActualiserAspectVerrou() = 0;
  // The title buttons laid out again (the assistance button shown only with
  // a provider) and their panel sized to them.
  virtual void ArrangerBoutonsTitre() = 0;
  virtual void SetTitre(const String& ATitre) = 0;
  // The label that says the installation went wrong.
  virtual void SetErreurInstallationVisible(bool AVisible) = 0;
  // The server bar refreshes the tile of that server.
  virtual void ActualiserTuile(const String& AIdentifiant) = 0;
  // The connection dialog over a remote server's record: false when cancelled.
  virtual bool SaisirServeurADistance(TypeServeurAdministreADistance& AServeur) = 0;
};

class TGestionEntiteActive
    : public forms::TComposantAvecInterfaces<
          forms::TComponent, IAbonneGestionServeursAdministres, IAbonneGestionServeurAdministre,
          IAbonneDemandeActionSurEntiteAdministrable, IAbonneAvantDestructionEntiteAdministrable> {
  NV_OBJET(TGestionEntiteActive, forms::TComponent);

 public:
  // AOwner is the main window (the owner of the tab frames). The controls
  // are the window's; the strip's display-change event and the viewer's
  // link and hint events are taken over.
  TGestionEntiteActive(forms::TComponent* AOwner, IFenetreEntiteActive* AFenetre,
                       affichage::TNVControleCollectionAffichageAS* AOnglets, forms::TWinControl* AZoneContenu,
                       TNVCustomSkinPanel* APanelArrondi, TNVCustomHTMLViewer* AHtml,
                       IGestionServeursAdministres* AServeurs, IGestionTraitementDiffere* ATraitements);
  ~TGestionEntiteActive() override;

  // What the configuration menu manager of each entity is made with.
  forms::TMenuItem* CmdConfiguration = nullptr;
  RefPtr<ISessionsClientsHttp> SessionsClientsHttp;
  RefPtr<IAttente> Attente;
  TypeAffichagesConfigAdminWindows PagesAdminWindows;
  // The caption without active entity.
  String TitreApplication;

  // ---- IAbonneGestionServeursAdministres
  void SurAjoutServeur(TGestionServeurAdministreSignale*) override {}
  void SurSuppressionServeur(TGestionServeurAdministreSignale*) override {}
  void SurChangementServeurActif(TEntiteAdministrable* AAncienneGestion, TEntiteAdministrable* ANouvelleGestion,
                                 bool ADeverrouiller) override;
  // ---- IAbonneGestionServeurAdministre
  void SurSignalement(TGestionServeurAdministre*) override {}
  void SurChangementEtat(TGestionServeurAdministre* AEntite) override;
  void SurModificationLibelles(TGestionServeurAdministre* AEntite) override;
  // ---- IAbonneDemandeActionSurEntiteAdministrable
  void BasculerVers(const String& AIdentifiantUnique) override;
  void Actualiser(const String& AIdentifiantUnique) override;
  // ---- IAbonneAvantDestructionEntiteAdministrable: the active entity going
  // without a switch first takes its tabs and frame with it.
  void AvantDestruction(TEntiteAdministrable* AEntite) override;

  void ActualiserTitre();
  void ActualiserEtatEntite(TEntiteAdministrable* AEntite);
  // The unreachability explanation shown (again: laid out at the window's current scale).
  void AfficherMessageInaccessibilite();
  // The top of a message of that height in the panel: centred, or under a
  // picture shown there (the lock's) that it would cover.
  static int PlaceHorsImage(forms::TWinControl* APanel, int AHauteur);
  // Frees the tab frame shown (from inside a nested loop: hides it, freed
  // once that loop ended), then shows the object's frame or caption, or the
  // unreachability message while the strip is disabled.
  void ChangerAffichage(affichage::TObjetAffichage* AObjet);
  // The window's periodic refresh (every 10 seconds).
  void ActualisationPeriodique();
  // The window's idle refresh: the tabs' update; the strip rebuilt when
  // anything changed.
  void ActualisationInactivite();
  void NVHtmlViewerBeforeBrowse(TNVCustomHTMLViewer* ASender, THtmlContent* AHC, bool& AExecute);
  void NVHtmlViewerHint(TNVCustomHTMLViewer* ASender, const std::vector<THtmlContent*>& AHCs, String& AHint);

  // The server of the set with that identifier (locale-aware, case
  // ignored), or none.
  TGestionServeurAdministreSignale* TrouverServeur(StringView AIdentifiant) const;
  // Still an entity of the set (a server or its root entity).
  bool EntiteConnue(TEntiteAdministrable* AEntite) const;

  TEntiteAdministrable* EntiteActive() const { return FEntiteActive; }
  TNVSkinFrame* FrameOnglet() const { return FFrameOnglet.Get(); }
  TGestionMenuConfigurationAdminServeur* GestionMenu() const { return FGestionMenu; }
  bool ChangementAffichageEnCours() const { return FChangementAffichageEnCours; }
  int LargeurFrame() const { return FLargeurFrame; }
  int HauteurFrame() const { return FHauteurFrame; }
  IFenetreEntiteActive* Fenetre() const { return FFenetre; }
  IGestionServeursAdministres* Serveurs() const { return FServeurs.get(); }
  IGestionTraitementDiffere* Traitements() const { return FTraitements.get(); }
  affichage::TNVControleCollectionAffichageAS* Onglets() const { return FOnglets.Get(); }

 private:
  void SurChangementAffichage(TObject* ASender, affichage::TObjetAffichage* AObjet);
  void Abonner(TEntiteAdministrable* AEntite, bool AAbonner);
  void LibererFrameOnglet();

  IFenetreEntiteActive* FFenetre;
  forms::TComponentRef<affichage::TNVControleCollectionAffichageAS> FOnglets;
  forms::TComponentRef<forms::TWinControl> FZoneContenu;
  forms::TComponentRef<TNVCustomSkinPanel> FPanelArrondi;
  forms::TComponentRef<TNVCustomHTMLViewer> FHtml;
  RefPtr<IGestionServeursAdministres> FServeurs;
  RefPtr<IGestionTraitementDiffere> FTraitements;
  TEntiteAdministrable* FEntiteActive = nullptr;
  // The active entity chosen with its unlock while it did not answer yet.
  TEntiteAdministrable* FDeverrouillageEnAttente = nullptr;
  TGestionMenuConfigurationAdminServeur* FGestionMenu = nullptr;
  forms::TComponentRef<TNVSkinFrame> FFrameOnglet;
  int FLargeurFrame = 0;
  int FHauteurFrame = 0;
  bool FChangementAffichageEnCours = false;
};

// The readiness shared by the window's display treatments: dropped when the
// application terminates or the window's component is gone; waiting while
// an in-place edit was in progress (it is ended by validating it) or a
// display change runs.
TypeEtatTraitementDiffere EtatTraitementAffichage(bool AArret, TGestionEntiteActive* AGestion);

// A tab was chosen: its frame is shown, while the tab's entity exists and is
// still the active one (the tab goes with its entity and is not used then).
class TTraitementDiffereChangementAffichage : public TTraitementDiffereAbonneEntiteAdministrable {
  NV_CLASSE(TTraitementDiffereChangementAffichage, TTraitementDiffereAbonneEntiteAdministrable);

 public:
  TTraitementDiffereChangementAffichage(affichage::TObjetAffichage* AAffichage, TGestionEntiteActive* AGestion);
  TypeEtatTraitementDiffere Etat(bool AArret) override;
  void Executer() override;

 private:
  affichage::TObjetAffichage* FAffichage;
  forms::TComponentRef<TGestionEntiteActive> FGestion;
};

// A tab's frame replaced from inside a nested loop, hidden meanwhile: freed
// from the main loop once no nested loop runs any more (the handler that
// waited under it has returned). Nothing when its owner freed it first.
class TTraitementDiffereLiberationFrame : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereLiberationFrame, TTraitementDiffere);

 public:
  explicit TTraitementDiffereLiberationFrame(TNVSkinFrame* AFrame);
  TypeEtatTraitementDiffere Etat(bool AArret) override;
  void Executer() override;

 private:
  forms::TComponentRef<TNVSkinFrame> FFrame;
};

// The switch to a server asked for by a demand action: every subscriber of
// the set of servers learns the new active server (the bar selects its
// tile, the window switches), then the server is asked to unlock. Nothing
// when the server left the set meanwhile.
class TTraitementDiffereChangementServeurAdministre : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereChangementServeurAdministre, TTraitementDiffere);

 public:
  TTraitementDiffereChangementServeurAdministre(TGestionServeurAdministreSignale* AServeur,
                                                TGestionEntiteActive* AGestion);
  TypeEtatTraitementDiffere Etat(bool AArret) override;
  void Executer() override;

 private:
  TGestionServeurAdministreSignale* FServeur;
  forms::TComponentRef<TGestionEntiteActive> FGestion;
};

// The entity became unreachable: once input is left and the forms above the
// window are closed, the window shows it so, when the entity is still the
// active one.
class TTraitementDifferePassageALEtatEteint : public TTraitementDiffereApresSortieSaisieEtFermetureFiches {
  NV_CLASSE(TTraitementDifferePassageALEtatEteint, TTraitementDiffereApresSortieSaisieEtFermetureFiches);

 public:
  TTraitementDifferePassageALEtatEteint(TEntiteAdministrable* AEntite, TGestionEntiteActive* AGestion);
  void Executer() override;

 private:
  TEntiteAdministrable* FEntite;
  forms::TComponentRef<TGestionEntiteActive> FGestion;
};

// The bar refreshes one server's tile; one at a time (its identifier).
// Nothing when the server left the set meanwhile.
class TTraitementDiffereActualisationBarre : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereActualisationBarre, TTraitementDiffere);

 public:
  TTraitementDiffereActualisationBarre(TGestionServeurAdministreSignale* AServeur, TGestionEntiteActive* AGestion);
  void Executer() override;

 private:
  TGestionServeurAdministreSignale* FServeur;
  forms::TComponentRef<TGestionEntiteActive> FGestion;
  String FIdentifiantServeur;
};
