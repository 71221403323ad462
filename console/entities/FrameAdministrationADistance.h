// The tab "ADMINISTRATIONDISTANCE" of a web-publication server: whether the
// server accepts remote administration over TCP, on which port, and from
// which blocks of IP addresses. Every change goes to the server at once
// (IServiceASAdministrationDistance); what the frame shows always comes from
// the entity's copy of the server's answer (TGestionASAdministrationADistance),
// read again after each change and at each refresh of the entity.
#pragma once

#include <cstdint>

#include "console/main/MoteurAffichageAS.h"
#include "console/servers/EditionBlocsIp.h"
#include "controls/panels/NVFrame.h"
#include "administration/remote/Type_ParametresAdministrationDistance.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "platform/core/ResString.h"

class TGestionServeurAdministre;
class TGestionASAdministrationADistance;
class TNVButton;
class TNVCheckBox;
class TNVLabel;
class TNVPanelEdit;
class TNVPanelTitre;
class TNVSkinListe;
class TNVSkinPanel;

NV_RESOURCESTRING(SAutoriserAdministrationADistance, u"Autoriser l'administration à distance");
NV_RESOURCESTRING(SPortAdministrationTCP, u"Port d'administration TCP");
NV_RESOURCESTRING(SParametresSecuriteAdministration, u"Paramètres de sécurité");
NV_RESOURCESTRING(SValeursParDefautAdministration, u"Valeurs par défaut");
NV_RESOURCESTRING(SDefinirBlocsIpAdministration,
                  u"Définissez les blocs d'adresses IP autorisées à se connecter au serveur à distance :");
NV_RESOURCESTRING(SCocherPourModifierAdministration,
                  u"Pour modifier cette valeur, veuillez cocher l'option \"Configurer l'administration\"");
NV_RESOURCESTRING(SAucunBlocIpAdministration,
                  u"Vous n'avez défini aucun bloc d'adresses IP : personne n'est autorisé à se connecter au serveur à "
                  u"distance");
NV_RESOURCESTRING(SAjouterBlocIpAdministration, u"Ajouter un bloc d'adresses IP");
NV_RESOURCESTRING(SBlocAdressesIp, u"Bloc d'adresses IP");
NV_RESOURCESTRING(SActivationAdministrationImpossible, u"Impossible d'activer l'administration à distance");
NV_RESOURCESTRING(SDesactivationAdministrationImpossible, u"Impossible de désactiver l'administration à distance");

inline constexpr char16_t kOngletAdministrationDistance[] = u"ADMINISTRATIONDISTANCE";

class TFrameAdministrationADistance : public TComposantAvecInterfaces<TNVSkinFrame, IActualisable> {
  NV_OBJET(TFrameAdministrationADistance, TNVSkinFrame);

 public:
  TFrameAdministrationADistance(TComponent* AOwner, TGestionServeurAdministre* AEntite);
  ~TFrameAdministrationADistance() override;

  // ---- IActualisable: the display again from the entity's copy.
  void Actualiser() override;

  // Sends the settings; a failure is shown. The copy is read again in every case.
  void Appliquer(bool AActiver, const String& AAdresseEcoute, uint16_t APortTCP);
  // Sends the edited blocks.
  void EnvoyerPlagesIp();
  const TypeEditionBlocsIp& EditionBlocsIp() const { return FEdition; }

  TNVPanelTitre* NVPanelTitre = nullptr;
  TNVCheckBox* chkAutoriser = nullptr;
  TNVSkinPanel* PanelPrincipal = nullptr;
  TNVLabel* LabelErreurActivation = nullptr;
  TNVLabel* LabelExplication = nullptr;
  TNVLabel* lblPolitique = nullptr;
  TNVLabel* lblPort = nullptr;
  TNVPanelEdit* NVPanelEditPort = nullptr;
  TNVButton* btnDefaut = nullptr;
  TNVLabel* lblInfoSecurite = nullptr;
  TNVSkinListe* NVSkinListe1 = nullptr;
  TNVLabel* LabelAucuneAdresseDefinie = nullptr;

  void chkActiverClick(TObject* ASender);
  void NVPanelEditPortClick(TObject* ASender);
  void btnDefautClick(TObject* ASender);
  // The column's edit of a row (the creation row: a new block).
  void EditerLigne(int32_t ARow);
  void ListesSurSuppression(TObject* ASender);
  String NVSkinListe1SurAccederHint(TObject* ASender, int32_t AColonne, int32_t ALigne, const String& ANomCol,
                                    int32_t& ALargeurSup);
  bool NVSkinListe1SurForcerHint(TObject* ASender, int32_t ALigne, const String& ANomCol);
  String NVSkinListe1SurAccederInfoFantome(TObject* ASender, int32_t ACol, int32_t ARow);

 protected:
  void Resize() override;

 private:
  // The one column takes the grid's width.
  void AjusterColonne();
  void ActualiserNombreLignes();
  // The holder reads the server again; a failure keeps what it had.
  void RelireServeur();
  void SortieSiEnSaisie(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);

  TGestionServeurAdministre* FEntite;
  TGestionASAdministrationADistance* FGestion;  // the entity's
  TypeParametresAdministrationDistance FParametres;
  TypeEditionBlocsIp FEdition;
};

class TInstanciateurFrameAdministrationADistance : public TInstanciateurFrameAS {
  NV_CLASSE(TInstanciateurFrameAdministrationADistance, TInstanciateurFrameAS);

 public:
  explicit TInstanciateurFrameAdministrationADistance(TGestionServeurAdministre* AEntite);
  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override;

 private:
  TGestionServeurAdministre* FEntite;
};
