// The dialog "Gestion des profils d'envoi d'e-mails": the sending profiles of
// the connected server listed by name, created, renamed, edited with the SMTP
// settings frame and deleted in the dialog's own table; nothing reaches the
// server's profile service before "Valider", and "Annuler" sends nothing.
//
// A profile created then deleted before "Valider" is simply dropped; a
// created profile keeps its status through renames and edits, so that the
// server receives one addition with the final name and settings.
#pragma once

#include <vector>

#include "controls/edits/I_Saisies.h"
#include "controls/forms/NVSkinForm.h"
#include "foundation/system/I_Attente.h"
#include "grid/core/TypesListeNorvane.h"
#include "internet/mail/ParametresInternet.h"
#include "platform/core/ResString.h"
#include "selection/contents/InstancesTablesTypees.h"

struct IInformationApplication;
struct ISessionsClientsHttp;
struct IServiceProfilsMessagerie;
class TFrameParametresMessagerie;
class TNVSkinListe;
class TNVSkinPanel;
class TNVButton;

NV_RESOURCESTRING(SProfilsTitreDialogue, u"Gestion des profils d'envoi d'e-mails");
NV_RESOURCESTRING(SProfilsNouveau, u"Nouveau profil d'envoi d'e-mails");
NV_RESOURCESTRING(SProfilsSelectionner, u"Sélectionner un profil d'envoi d'e-mails dans la liste");
NV_RESOURCESTRING(SProfilsColonneNom, u"Nom");
NV_RESOURCESTRING(SProfilsNomExistant, u"Un profil d'envoi d'e-mails existe déjà avec ce nom");
NV_RESOURCESTRING(SProfilsEchecs, u"%d échec(s)");
NV_RESOURCESTRING(SProfilsAnnuler, u"Annuler");
NV_RESOURCESTRING(SProfilsValider, u"Valider");

// The longest name the in-place editor takes.
inline constexpr int32_t kLongueurMaxNomProfilMessagerie = 100;
// The list panel's width at 96 PPI.
inline constexpr int kLargeurListeProfilsMessagerie = 220;

class TFicheGestionProfilsMessagerie : public TNVSkinForm {
  NV_OBJET(TFicheGestionProfilsMessagerie, TNVSkinForm);

 public:
  TFicheGestionProfilsMessagerie(TComponent* AOwner, IInformationApplication* AInformationApplication,
                                 ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente, bool AModifiable,
                                 bool AAnciennesVersionsTLS);
  ~TFicheGestionProfilsMessagerie() override;

  // The dialog's entry point: nothing without a profile service; otherwise
  // the profiles are read, the dialog shown modally and, on "Valider", the
  // changes sent. A failure to read the list goes to the caller.
  static void Editer(IInformationApplication* AInformationApplication, ISessionsClientsHttp* ASessionsHttp,
                     IAttente* AAttente, bool AModifiable, IServiceProfilsMessagerie* AServiceProfils,
                     bool AAnciennesVersionsTLS);

  // Every profile of the service becomes an unchanged row.
  void Charger(IServiceProfilsMessagerie* AServiceProfils);
  // The deletions first (one trap: the first failure ends them), then each
  // created or changed row in number order (a trap each); the failures are
  // counted and shown together. Answers the number of failures.
  int EnvoyerModifications(IServiceProfilsMessagerie* AServiceProfils);

  // The rows, in the list's order; the identifiers waiting for deletion.
  std::vector<TypeAffProfilMessagerie> Lignes();
  const std::vector<String>& IdentifiantsASupprimer() const { return FIdentifiantsASupprimer; }
  TAffichageProfilMessagerie* Table() const { return FTable; }
  TFrameParametresMessagerie* Frame() const { return FFrame; }
  bool Modifiable() const { return FModifiable; }
  // The number of the selected row's article, 0 without one.
  uint32_t NumeroSelectionne();
  // The in-place edit of a name, on the creation row or a profile's row.
  void EditerNom(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale);

  // The handlers.
  bool ListeProfilsSurRequeteCreation(TObject* ASender, const TListCoord& ACellule);
  bool ListeProfilsSurRequeteSelection(TObject* ASender, const TListCoord& ACellule);
  void ListeProfilsSurSelection(TObject* ASender);
  void ListeProfilsSurSuppression(TObject* ASender);
  String ListeProfilsSurAccederInfoFantome(TObject* ASender, int32_t ACol, int32_t ARow);
  void BtnValiderClick(TObject* ASender);

  TNVSkinPanel* PanelListe = nullptr;
  TNVSkinListe* ListeProfils = nullptr;
  TNVSkinPanel* PanelParametres = nullptr;
  TNVSkinPanel* PanelBoutons = nullptr;
  TNVButton* BtnValider = nullptr;
  TNVButton* BtnAnnuler = nullptr;

 protected:
  void DoShow() override;
  void Resize() override;

 private:
  void SauverModificationsProfilCourant();
  void RafraichirNombreLignes();
  void AjusterColonne();
  static TypeConfigSmtp ConfigSmtpParDefaut();

  TAffichageProfilMessagerie* FTable = nullptr;
  TFrameParametresMessagerie* FFrame = nullptr;
  std::vector<String> FIdentifiantsASupprimer;
  bool FModifiable;
};
