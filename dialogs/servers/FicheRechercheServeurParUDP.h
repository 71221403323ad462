// "Rechercher un serveur sur le réseau": the window of the search for the
// product's servers on the local network (TRechercheServeursUDP), which lists
// the servers that answer, keeps the list alive while they keep answering,
// shows versions that cannot work with this program in red (or, as the
// controller's search asks, leaves out the servers that cannot be chosen)
// and returns the server the user picks; and "Paramétrage avancé recherche UDP", the small
// dialog of the search's port and multicast group.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/forms/NVSkinForm.h"
#include "dialogs/servers/RechercheServeursUDP.h"
#include "grid/tables/TypeListeSelec.h"

struct IInformationApplication;
class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVEdit;
class TNVFlatBoutonImage;
class TListeSelec;
class TContenuSelecServeursUDP;
class TTimer;

NV_RESOURCESTRING(SRechercheUDPTitre, u"Rechercher un serveur sur le réseau");
NV_RESOURCESTRING(SRechercheUDPConsigne, u"Serveurs du réseau accessible au numéro de port UDP");
NV_RESOURCESTRING(SRechercheUDPFermer, u"Fermer");
NV_RESOURCESTRING(SRechercheUDPColPoste, u"Poste");
NV_RESOURCESTRING(SRechercheUDPColNomBase, u"Nom de la base");
NV_RESOURCESTRING(SRechercheUDPColVersion, u"Version");
NV_RESOURCESTRING(SRechercheUDPIndetermine, u"Serveur indéterminé ...");
NV_RESOURCESTRING(SRechercheUDPPasLeBonSocket, u"Pas le bon socket");
NV_RESOURCESTRING(SRechercheUDPNotificationInattendue, u"On a reçu une notification à laquelle on ne s'est pas abonné");
NV_RESOURCESTRING(SParamRechercheUDPTitre, u"Paramétrage avancé recherche UDP");
NV_RESOURCESTRING(SParamRechercheUDPPort, u"Port :");
NV_RESOURCESTRING(SParamRechercheUDPGroupe, u"Adresse groupe multicast :");
NV_RESOURCESTRING(SParamRechercheUDPValider, u"&Valider");
NV_RESOURCESTRING(SParamRechercheUDPReinitialiser, u"Réinitialiser");
NV_RESOURCESTRING(SParamRechercheUDPAnnuler, u"&Annuler");
NV_RESOURCESTRING(SParamRechercheUDPAdresseInvalide, u"Adresse de type IPV4 invalide : %s");

// The columns of the list.
NV_ENUM(TypeColListeServeursUDP, colNomPoste, colNomBase, colVersion);

inline constexpr UINT WM_NOTIFICATION_RECHERCHE_UDP = WM_USER + 1;
inline constexpr LPARAM kEvenementLectureUDP = 1;  // FD_READ

// What the opener gives the search besides the settings.
struct TypeArgumentsRechercheUDP {
  bool AvecNomBase = false;
  TypeCompatibiliteRechercheUDP Compatibilite;
  String LibelleBouton;
  String Titre;     // empty: the default title
  String Consigne;  // empty: the default instruction
};

class TFicheRechercheServeurParUDP : public TNVSkinForm, private IContainerListeSelec {
  NV_OBJET(TFicheRechercheServeurParUDP, TNVSkinForm);

 public:
  TFicheRechercheServeurParUDP(TComponent* AOwner, const TypeParametresRechercheUDP& AParametres,
                               const TypeParametresRechercheUDP& ADefauts, IInformationApplication* AInformation,
                               const TypeArgumentsRechercheUDP& AArguments);
  ~TFicheRechercheServeurParUDP() override;

  // Opens the socket and sends the first request; an error is shown and the
  // window stays usable with no search running.
  void Demarrer();
  // One period: the next target, then the refresh.
  void SurMinuterie(TObject* ASender);
  // The refresh keeping the selection.
  void Rafraichir();

  // The selected server (exactly one row selected); false otherwise.
  bool ServeurSelectionne(TypeAffichageServeurUDP& AServeur);
  const TypeParametresRechercheUDP& Parametres() const { return FRecherche->Parametres(); }
  TRechercheServeursUDP& Recherche() { return *FRecherche; }

  TNVEdit* EditPort() const { return EditPortUDP; }
  TNVFlatBoutonImage* BoutonParametres() const { return BoutonParametrage; }
  TNVButton* BoutonChoisir() const { return BoutonCreer; }
  TNVButton* BoutonFin() const { return BoutonFermer; }
  TListeSelec* Liste() const { return ListeServeursUDP; }
  TNVLabel* Consigne() const { return LabelConsigne; }
  TTimer* Minuterie() const { return FMinuterie; }

 protected:
  // The instruction's row laid out again (a change of density moves the label's end).
  void Resize() override;

 private:
  friend class TContenuSelecServeursUDP;

  // IContainerListeSelec (the form lives as long as its list).
  HRESULT QueryInterface(const GUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void SurChangementSelection(IListeSelec* AListe) override;
  void SurEtatValidation(IListeSelec*, TypeEtatValidation) override {}
  void SurModificationListe(IListeSelec*, int32_t, int32_t) override {}
  void SurEditionEnCours(IListeSelec*, bool) override {}
  void SurDimensionnement(IListeSelec*, int32_t, int32_t) override {}

  void SurNotification(forms::TMessage& AMessage);
  void Surveiller();
  void EnvoyerAvecMessage(int32_t ACible);
  void RedemarrerRecherche();
  void MettreAJourBouton();
  void SurDoubleClic();
  void SurSortiePort(TObject* ASender);
  void SurParametrage(TObject* ASender);
  void DisposerConsigne();

  std::unique_ptr<TRechercheServeursUDP> FRecherche;
  TypeParametresRechercheUDP FDefauts;
  TypeArgumentsRechercheUDP FArguments;
  RefPtr<TContenuSelecServeursUDP> FContenu;
  HWND FFenetre = 0;
  uint64_t FSurveillance = 0;
  TTimer* FMinuterie = nullptr;

  TNVSkinPanel* PanelConfiguration = nullptr;
  TNVLabel* LabelConsigne = nullptr;
  TNVEdit* EditPortUDP = nullptr;
  TNVFlatBoutonImage* BoutonParametrage = nullptr;
  TListeSelec* ListeServeursUDP = nullptr;
  TNVSkinPanel* PanelBoutons = nullptr;
  TNVButton* BoutonFermer = nullptr;
  TNVButton* BoutonCreer = nullptr;
};

class TFicheParametrageRechercheUDP : public TNVSkinForm {
  NV_OBJET(TFicheParametrageRechercheUDP, TNVSkinForm);

 public:
  TFicheParametrageRechercheUDP(TComponent* AOwner, const TypeParametresRechercheUDP& AParametres,
                                const TypeParametresRechercheUDP& ADefauts);
  // The settings read from the boxes; raises the conversion error of a bad text.
  TypeParametresRechercheUDP Lire() const;

  TNVEdit* EditPortSaisi() const { return EditPort; }
  TNVEdit* EditGroupe() const { return EditAdresseMulticastIPV4; }
  TNVButton* BoutonValider() const { return FBoutonValider; }
  TNVButton* BoutonReInitialiser() const { return FBoutonReInitialiser; }
  TNVButton* BoutonAnnuler() const { return FBoutonAnnuler; }

 protected:
  void DoShow() override;

 private:
  void SurSortiePort(TObject* ASender);
  void SurSortieGroupe(TObject* ASender);
  void SurReinitialiser(TObject* ASender);
  void SurValider(TObject* ASender);

  TypeParametresRechercheUDP FParametres;
  TypeParametresRechercheUDP FDefauts;
  TNVLabel* LabelPort = nullptr;
  TNVEdit* EditPort = nullptr;
  TNVLabel* LabelGroupeMulticastIPV4 = nullptr;
  TNVEdit* EditAdresseMulticastIPV4 = nullptr;
  TNVSkinPanel* PanelBtns = nullptr;
  TNVButton* FBoutonValider = nullptr;
  TNVButton* FBoutonReInitialiser = nullptr;
  TNVButton* FBoutonAnnuler = nullptr;
};

// Shows the search modally; true with the chosen server when the user chose
// one. The settings as they stand at closing are written back to AParametres.
bool RechercherServeurParUDP(TypeParametresRechercheUDP& AParametres, const TypeParametresRechercheUDP& ADefauts,
                             IInformationApplication* AInformation, bool AAvecNomBase, int32_t ANbNumerosVersion,
                             const TypeProduitsNorvane& AProduitsAcceptes,
                             const TypeGenresApplicationNorvane& AGenresAcceptes, StringView ALibelleBouton,
                             TypeAffichageServeurUDP& AServeur, StringView ATitre = {}, StringView AConsigne = {},
                             bool ASeulementChoisissables = false);
// The settings dialog; true with the new settings when validated.
bool ParametrerRechercheUDP(TypeParametresRechercheUDP& AParametres, const TypeParametresRechercheUDP& ADefauts);
