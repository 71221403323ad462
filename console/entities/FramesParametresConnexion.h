// Where a managed entity's server is: two thin views over a connection
// manager that keeps and applies the address and port, each host-and-port
// block a TFrame_ConnexionServeurAvecDecouverte.
// - the controller client's frame: the central controller (found by a UDP
//   search or typed) or a secondary server directly, chosen by two radio
//   buttons; the values are the console's own connection settings;
// - a web-publication server's frame: its data server, directly; the values
//   go to the server through its remote connection service.
// Neither frame holds a value: every refresh reads the manager again, every
// edit goes to the manager at once and makes the entity refresh repeatedly
// while the connection starts. Nothing can be changed while a connection is
// in progress or established; the connect button stays usable to interrupt
// or disconnect.
#pragma once

#include <cstdint>
#include <functional>

#include "administration/entities/EntiteAdministrable.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "console/main/MoteurAffichageAS.h"
#include "controls/panels/NVFrame.h"
#include "platform/core/ResString.h"
#include "platform/loop/Component.h"

class TEntiteAdministrable;
class TGestionServeurAdministreClientControleurServeurSecondaire;
class TGestionServeurAdministreServiceWebTS;
class TFrame_ConnexionServeurAvecDecouverte;
class TNVButton;
class TNVGaugeInfinie;
class TNVLabel;
class TNVPanelTitre;
class TNVRadioButton;
class TNVSkinPanel;
struct IGestionConnexionServeur;
struct IGestionConnexionPlanningControleurOuServeur;

NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_Adresse_ip4, u"Adresse IP ou nom de domaine");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_ServeurPortTCP, u"Port TCP");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_TitreFicheRechercheUDP, u"Rechercher un contrôleur sur le réseau");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_ConsigneFicheRechercheUDP, u"Contrôleurs du réseau accessibles de port UDP");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_Parametres_de_connexion4, u"Paramètres de connexion");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_Valeurs_par_defaut4, u"Valeurs par défaut");
NV_RESOURCESTRING(SRechercheControleurReseau, u"Recherche du contrôleur sur le réseau de l'établissement");
NV_RESOURCESTRING(SConnexionAuServeur, u"Connexion au serveur");
NV_RESOURCESTRING(SConnexionAuControleur, u"Connexion au contrôleur");
NV_RESOURCESTRING(SConnexionDirecteAuServeur, u"Connexion directe au serveur");

// The parts both frames share: the title band with "Valeurs par défaut" and
// the entity's connect button, the main panel and the gauge shown while a
// connection is in progress.
class TFrameParametresConnexionAS : public forms::TComposantAvecInterfaces<TNVSkinFrame, IActualisable> {
  NV_OBJET(TFrameParametresConnexionAS, TNVSkinFrame);

 public:
  ~TFrameParametresConnexionAS() override;

  // ---- IActualisable: the display refresh.
  void Actualiser() override { ActualiserAffichage(); }
  virtual void ActualiserAffichage() = 0;

  void BtnDefautClick(TObject* ASender);
  void NVSkinFrameResize();

  TEntiteAdministrable* Entite() const { return FEntite; }
  TNVPanelTitre* PanelTitre = nullptr;
  TNVButton* BtnDefaut = nullptr;
  TNVButton* BtnConnecter = nullptr;
  TNVSkinPanel* PanelPrincipal = nullptr;
  TNVGaugeInfinie* JaugeRechercheControleur = nullptr;

 protected:
  TFrameParametresConnexionAS(TComponent* AOwner, TEntiteAdministrable* AEntite, IGestionConnexionServeur* AGestion);
  void Resize() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  // A host-and-port block in `AParent`, wired to the setters given.
  TFrame_ConnexionServeurAvecDecouverte* CreerSousFrame(forms::TWinControl* AParent,
                                                        std::function<void(const String&)> AAdresse,
                                                        std::function<void(uint16_t)> APort);
  // The end of the subclass's construction: subscription and first refresh.
  void Terminer();

  TRefEntite<TEntiteAdministrable> FEntite;  // nil once the entity goes
  IGestionConnexionServeur* FGestion;

 private:
  bool FAbonne = false;
};

// The controller client's tab "PARAMETRESPUBLICATION".
class TFramePlanningsParametresConnexionControleurOuServeur : public TFrameParametresConnexionAS {
  NV_OBJET(TFramePlanningsParametresConnexionControleurOuServeur, TFrameParametresConnexionAS);

 public:
  // `ANbNumerosVersion`, `AMasqueProduits`, `AMasqueGenres`: the UDP search's
  // compatibility check (the version numbers that must agree, the masks of
  // the product kinds and application kinds answered).
  TFramePlanningsParametresConnexionControleurOuServeur(TComponent* AOwner, TEntiteAdministrable* AEntite,
                                                        IGestionConnexionPlanningControleurOuServeur* AGestion,
                                                        int32_t ANbNumerosVersion, uint32_t AMasqueProduits,
                                                        uint32_t AMasqueGenres);

  void ActualiserAffichage() override;
  void RBConnexionServeurClick(TObject* ASender);
  void RBConnexionControleurClick(TObject* ASender);

  TNVSkinPanel* PanelConnexionControleur = nullptr;
  TNVRadioButton* RBConnexionControleur = nullptr;
  TNVRadioButton* RBConnexionServeur = nullptr;
  TNVSkinPanel* pnlConfigurationControleur = nullptr;
  TNVSkinPanel* pnlConfigurationServeur = nullptr;
  TFrame_ConnexionServeurAvecDecouverte* FrameControleur = nullptr;
  TFrame_ConnexionServeurAvecDecouverte* FrameServeur = nullptr;

 private:
  IGestionConnexionPlanningControleurOuServeur* FGestionControleur;
};

// A web-publication server's tab "PARAMETRESPUBLICATION".
class TFrameParametresConnexionServeurSecondaireTS : public TFrameParametresConnexionAS {
  NV_OBJET(TFrameParametresConnexionServeurSecondaireTS, TFrameParametresConnexionAS);

 public:
  TFrameParametresConnexionServeurSecondaireTS(TComponent* AOwner, TGestionServeurAdministreServiceWebTS* AEntite);

  void ActualiserAffichage() override;

  TNVSkinPanel* PanelConnexionServeur = nullptr;
  TNVLabel* LabelConnexionServeur = nullptr;
  TNVSkinPanel* pnlConfigurationServeur = nullptr;
  TFrame_ConnexionServeurAvecDecouverte* FrameServeur = nullptr;
};

class TInstanciateurFrameASPlanningsParametresConnexionControleurOuServeur : public TInstanciateurFrameAS {
  NV_CLASSE(TInstanciateurFrameASPlanningsParametresConnexionControleurOuServeur, TInstanciateurFrameAS);

 public:
  TInstanciateurFrameASPlanningsParametresConnexionControleurOuServeur(
      TEntiteAdministrable* AEntite, RefPtr<IGestionConnexionPlanningControleurOuServeur> AGestion,
      int32_t ANbNumerosVersion, uint32_t AMasqueProduits, uint32_t AMasqueGenres);
  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override;

 private:
  RefPtr<IGestionConnexionPlanningControleurOuServeur> FGestion;
  int32_t FNbNumerosVersion;
  uint32_t FMasqueProduits, FMasqueGenres;
};

class TInstanciateurFrameTSParametresConnexionServeurSecondaireTS : public TInstanciateurFrameAS {
  NV_CLASSE(TInstanciateurFrameTSParametresConnexionServeurSecondaireTS, TInstanciateurFrameAS);

 public:
  explicit TInstanciateurFrameTSParametresConnexionServeurSecondaireTS(TGestionServeurAdministreServiceWebTS* AEntite);
  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override;

 private:
  TGestionServeurAdministreServiceWebTS* FEntite;
};
