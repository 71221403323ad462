// The update settings of a program, shown over its update client: whether the
// program reaches the local update service (with a link that starts the
// service when it is stopped), whether a newer version exists, the
// automatic-update settings (each change sent to the client at once; there
// is no validate step), the search for updates and the service's journal.
// The "Mise à jour ..." action shows the frame for the running program.
//
// Three presentations of the settings: with Ctrl and Shift alone held when
// the frame is made (the expert mode), a check box group with both modes as
// radio buttons; otherwise, for settings at a fixed hour, one check box with
// the hour; otherwise one check box.
//
// What the console does for the frame (start a Windows service through the
// elevated request, show a journal) comes through IActionsFrameConfigMaj,
// which the console registers in the extension dictionary.
#pragma once

#include <cstdint>
#include <vector>

#include "application/update/ClientSvcMaj.h"
#include "controls/panels/NVFrame.h"
#include "platform/loop/ActnList.h"

class TNVLabel;
class TNVCheckBox;
class TNVRadioButton;
class TNVCheckBoxGroupBox;
class TNVSkinPanel;
class TNVPanelEdit;
class TNVButton;
class TNVCustomBoiteDeDialogue;

NV_RESOURCESTRING(SServiceMajArrete, u"Le service de mise à jour est arrêté.");
NV_RESOURCESTRING(SDemarrerServiceMaj, u"Démarrer le service de mise à jour");
NV_RESOURCESTRING(SConnecteSansInternetSvcMaj,
                  u"%s est connecté au service de mise à jour, mais ce dernier ne parvient pas à accéder à internet.");
NV_RESOURCESTRING(SConnecteSvcMaj, u"%s est connecté au service de mise à jour.");
NV_RESOURCESTRING(SNonConnecteSvcMaj, u"%s ne parvient pas à accéder au service de mise à jour.");
NV_RESOURCESTRING(SMeilleureVersionSvcMaj,
                  u"Il existe une mise à jour plus récente : %s, nous vous recommandons de l'installer.");
NV_RESOURCESTRING(SActiverMajAutomatique, u"Activer la mise à jour automatique");
NV_RESOURCESTRING(SMajHeureFixe, u"Mettre à jour silencieusement à heure fixe");
NV_RESOURCESTRING(SMajDesQuePossible, u"Mettre à jour silencieusement dès que possible");
NV_RESOURCESTRING(SMajChaqueDemarrage, u"Mettre à jour à chaque démarrage de %s");
NV_RESOURCESTRING(SMajChaqueConnexion, u"Mettre à jour à chaque connexion");
NV_RESOURCESTRING(SRechercherMaj, u"Rechercher les mises à jour maintenant");
NV_RESOURCESTRING(SVoirJournalMaj, u"Voir le journal du service de mise à jour");
NV_RESOURCESTRING(SActionMiseAJour, u"Mise à jour ...");
NV_RESOURCESTRING(STitreDialogueMiseAJour, u"Mise à jour");
NV_RESOURCESTRING(SActionsConfigMajAbsentes,
                  u"Cette opération n'est pas disponible dans ce programme : l'administration des services et le "
                  u"journal n'y sont pas installés.");

// The Windows service of the update service.
inline constexpr const char16_t* kNomServiceMajWindows = u"MajNorvaneService";
// The journal category shown first.
inline constexpr const char16_t* kCategorieJournalMaj = u"HIST";
// The colour of the "connected without internet" text (orange).
inline constexpr uint32_t kCouleurSansInternetSvcMaj = 0x00A5FF;

struct IActionsFrameConfigMaj : IInterface {
  NV_IID("{B3E27C51-9A04-4D6F-8E13-72C5A0D4F98E}", IInterface);
  // Starts the Windows service by its name (the elevated request); raises
  // what fails.
  virtual void DemarrerServiceWindows(StringView ANomService) = 0;
  // The modal journal dialog over `ASource`, on those categories (every one
  // when empty) from that position (-1: the last).
  virtual void AfficherJournal(ISourceJournalEvenements* ASource, IInformationApplication* AInformation,
                               const std::vector<String>& ACategories, int32_t APosition) = 0;
};

// Ctrl and Shift held, with no other modifier.
bool CtrlMajSeulsEnfonces();

class TFrameConfigMaj : public TNVSkinFrame {
  NV_OBJET(TFrameConfigMaj, TNVSkinFrame);

 public:
  // The expert mode is read from the keyboard now.
  explicit TFrameConfigMaj(TComponent* AOwner);

  void Initialiser(IClientSvcMaj* AClient);
  TypeParamClientSvcMaj LireParam() const;

  bool ModeExpert() const { return FModeExpert; }
  int32_t HeureMaj() const { return FHeureMaj; }
  // The height the visible controls take.
  int HauteurContenu() const;

  TNVLabel* LabelConnecte() const { return FLabelConnecte; }
  TNVLabel* LienAction() const { return FHlAction; }
  TNVLabel* LabelMeilleureVersion() const { return FLabelMeilleureVersion; }
  TNVCheckBoxGroupBox* GroupeMajAutomatique() const { return FGbMajAutomatique; }
  TNVRadioButton* RadioHeureFixe() const { return FRbMajHeureFixe; }
  TNVRadioButton* RadioDesQuePossible() const { return FRbMajDesQuePossible; }
  TNVSkinPanel* PanneauHeureFixe() const { return FPanelMajHeureFixe; }
  TNVCheckBox* CaseHeureFixe() const { return FCbMajHeureFixe; }
  TNVCheckBox* CaseDesQuePossible() const { return FCbMajDesQuePossible; }
  TNVCheckBox* CaseDemarrage() const { return FCbMajDemarrage; }
  TNVPanelEdit* EditHeure() const { return FEdHeureMaj; }
  TNVButton* BoutonRechercher() const { return FBtnRechercherMaj; }
  TNVButton* BoutonJournal() const { return FBtnJournal; }

 protected:
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void AfficherParam(const TypeParamClientSvcMaj& AParam);
  void AppliquerActivation();
  void AfficherMeilleureVersion();
  // The hour beside the visible "heure fixe" control.
  void PlacerHeure();
  void Redisposer();

  void SurModifMajAutomatique(TObject* ASender);
  void SurClicGroupe(TObject* ASender);
  void SurClicRadio(TObject* ASender);
  void EdHeureMajClick(TObject* ASender);
  void BtnRechercherMajClick(TObject* ASender);
  void BtnJournalClick(TObject* ASender);
  void HlActionClick(TObject* ASender);

  RefPtr<IClientSvcMaj> FClient;
  String FNomApplication;
  bool FHeureFixe = false;
  bool FDerniereVersion = false;
  int32_t FHeureMaj = 0;
  bool FModeExpert = false;

  TNVLabel* FLabelConnecte;
  TNVLabel* FHlAction;
  TNVLabel* FLabelMeilleureVersion;
  TNVCheckBoxGroupBox* FGbMajAutomatique;
  TNVRadioButton* FRbMajHeureFixe;
  TNVRadioButton* FRbMajDesQuePossible;
  TNVSkinPanel* FPanelMajHeureFixe;
  TNVCheckBox* FCbMajHeureFixe;
  TNVCheckBox* FCbMajDesQuePossible;
  TNVCheckBox* FCbMajDemarrage;
  TNVPanelEdit* FEdHeureMaj;
  TNVSkinPanel* FPanelBoutons;
  TNVButton* FBtnRechercherMaj;
  TNVButton* FBtnJournal;
};

// The dialog "Mise à jour" over `AOwner` with the frame bound to `AClient`,
// laid out, not shown; its control is the frame.
TNVCustomBoiteDeDialogue* CreerDialogueMiseAJour(IClientSvcMaj* AClient, forms::TCustomForm* AOwner);

// "Mise à jour ...": the frame over the application's update client, in a
// dialog over the main form.
class TAction_MiseAJour : public TAction {
  NV_OBJET(TAction_MiseAJour, TAction);

 public:
  explicit TAction_MiseAJour(TComponent* AOwner);
  bool Execute() override;
  // Handled here: enabled while the application has an update client (the
  // form library's idle pass would otherwise disable an action without
  // OnExecute).
  bool Update() override;
};
