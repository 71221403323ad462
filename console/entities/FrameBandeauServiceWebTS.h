// The banner of a web-publication service while it is the active entity:
// its availability, a diode and two status lines from the publication state
// (0..6, TGestionServeurAdministreServiceWebTS::GetEtatPublication), the one
// button that fits the state (remove the service, connect, publish or stop)
// and, while the console is not connected to the service, a second button
// for its Windows service. It adds the stop and Windows-service entries to
// the File menu and shows the about box of the service.
#pragma once

#include "console/entities/ElementsBandeau.h"
#include "console/main/InstanciateurFrameAdminServeur.h"
#include "foundation/objects/ObjetInterfacable.h"

class TGestionServeurAdministreServiceWebTS;

NV_RESOURCESTRING(Chaines_TS_RS_Indisponible, u"indisponible");
NV_RESOURCESTRING(Chaines_TS_RS_Publie, u"publié");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_DeconnecteDuServeur, u"Déconnecté du serveur");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_APublier, u"À publier");
NV_RESOURCESTRING(FrameBandeauServiceWebTS_RS_ImpossibleDeSeConnecterAuServiceWindows,
                  u"Impossible de se connecter au service windows");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_ServiceWindowsArrete, u"Le service windows est arrêté");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_AucunServiceWindowsAssocie, u"Aucun service windows associé");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_PublicationInconnue, u"Cette publication est inconnue du contrôleur");
NV_RESOURCESTRING(Chaines_ClientsServeurs_RS_PasEnService, u"%s n'est pas en service");

class TFrameBandeauServiceWebTS : public TFrameBandeauEntite {
  NV_OBJET(TFrameBandeauServiceWebTS, TFrameBandeauEntite);

 public:
  TFrameBandeauServiceWebTS(TComponent* AOwner, TNVSkinData* ASkinData, forms::TColor ACouleurFond);

  // Keeps and follows the entity, then the buttons and the display.
  void AttacherServiceWeb(TGestionServeurAdministreServiceWebTS* AEntite);
  // The buttons for the publication state, then the display.
  void MettreAJourBoutons();
  void ActualiserAffichage() override;
  void SurSignalement() override;
  void SurChangementEtat() override;
  // The about box with the service's application information.
  void AfficherAPropos(TObject* ASender);

  TNVLabel* LabelEtat = nullptr;
  TDiodeBandeau* ImageDiode = nullptr;
  TNVLabel* LabelEtatConnexionServeur = nullptr;
  TNVLabel* LabelNomBase = nullptr;
  TBoutonActionBandeau* BtnAction = nullptr;
  TBoutonActionBandeau* BtnActnServiceWindows = nullptr;

 protected:
  std::vector<TBoutonActionBandeau*> BoutonsDroite() override { return {BtnAction, BtnActnServiceWindows}; }
  void ApresPlacementBoutons() override;

 private:
  TGestionServeurAdministreServiceWebTS* FEntiteServiceWeb = nullptr;  // not owned
};

class TInstanciateurFrameBandeauServiceWebTS
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurFrameAdminServeur> {
  NV_CLASSE(TInstanciateurFrameBandeauServiceWebTS, TObjetInterfacable);

 public:
  TInstanciateurFrameBandeauServiceWebTS() : TAvecInterfaces(true) {}
  // None for an entity that is not a web service.
  TNVSkinFrame* CreerFrameBandeau(forms::TComponent* AOwner, forms::TMainMenu* AMainMenu,
                                  TEntiteAdministrable* AEntite, TNVSkinData* ASkinData, forms::TColor ACouleurFond,
                                  const String& AImageEnteteAssistance, TGestionMenuConfiguration* AMenuConfiguration,
                                  std::vector<TypeInfosMenus>& AInfosMenus,
                                  RefPtr<IInterface>& AFournisseurAssistance) override;
};
