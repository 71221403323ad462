// "Poser une question au service d'assistance": the modal window in which the
// user completes a support request before it is sent. Every edit is written
// into the request when its control is left; the checks run on "Envoyer" and
// the window stays open until the request is complete and its sending way
// works. The base-copy section shows only for a caller that brings a base.
#pragma once

#include <array>

#include "assistance/requests/CourrierAssistance.h"
#include "assistance/requests/I_FicheCourrierAssistance.h"
#include "controls/forms/NVSkinForm.h"

class TNVButton;
class TNVCheckBox;
class TNVEdit;
class TNVLabel;
class TNVSkinPanel;
class TNVSpellRichEdit;
class TNVTelephonesEdit;
class TNVFlatBoutonImage;
class TNVFlowPanel;
class TNVPopupMenu;
class TNVScrollBox;
class TNVSpinEdit;
namespace forms {
class TFileOpenDialog;
class TPanel;
}

NV_RESOURCESTRING(FicheCourrierAssistance_RS_TitreFenetre, u"Poser une question au service d'assistance");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Description, u"Description du problème :");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Parcourir, u"Parcourir...");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_JoindreFichier, u"Joindre le fichier");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_ChampsObligatoires,
                  u"Les champs marqués d'un astérisque (*) sont obligatoires.");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_EnvoyerEnPieceJointe, u"Envoyer en pièce jointe :");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Annuler, u"Annuler");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Envoyer, u"Envoyer");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiBase, u"J'envoie une copie de ma base en pièce jointe");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiBaseDelai, u"Au delà du délai choisi, la base deviendra illisible");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_AutoriserConnexionZIRNorvane,
                  u"Autoriser le service d'assistance d'Norvane à accéder à ma base pendant");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Jours, u"jours");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_AccesTemporaire, u"Je donne un accès temporaire à la base en service");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_AccesTemporaireDelai,
                  u"Au delà du délai choisi, l'accès ne fonctionnera plus");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_AutreUtilisateur, u"En tant qu'un autre utilisateur");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_AttestationTiers,
                  u"J'atteste avoir eu l'autorisation des personnes citées");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_RevoquerAcces, u"Révoquer des accès temporaires");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Nom, u"Votre nom");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Email, u"Votre e-mail");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Etablissement, u"Votre établissement");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_NomContact, u"Nom du technicien si dossier en cours");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Objet, u"Objet");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Reference, u"De référence client %0:s");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_Destinataire, u"A %0:s");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiImpossible, u"Envoi impossible !");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_ChampObligatoireVide, u"Un des champs obligatoires n'est pas rempli.");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_FormatEmailIncorrect, u"Le format de votre adresse e-mail est incorrect.");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_NomBaseVide, u"Vous devez renseigner le nom de la base de données.");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_BaseInexistante,
                  u"La base de données n'existe pas ou le chemin d'accès n'est pas correct.");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_VerifierNomBase, u"Vérifier le nom et le chemin d'accès de la base.");
NV_RESOURCESTRING(FicheCourrierAssistance_RS_TitreBaseInexistante, u"Base de données inexistante !");

class TFicheEnvoiCourrierAssistance : public TNVSkinForm {
  NV_OBJET(TFicheEnvoiCourrierAssistance, TNVSkinForm);

 public:
  explicit TFicheEnvoiCourrierAssistance(TComponent* AOwner);

  // Binds the window to the request before it shows.
  void Initialiser(TCourrierAssistanceUtile* AUtile, TypeOptionBaseJointe AOptionBaseJointe,
                   IGestionnaireListeTokenZIR* AGestionnaireListeToken);
  // The request's checks, with the authorisation of the other persons.
  TypeErreurConformiteInfos Verifier();
  // The number of days a base copy stays readable (or an access works).
  int32_t GetNbJours() const;

  // The form that requests show: modal over the request, true when sent.
  static bool Afficher(TCourrierAssistanceUtile& ACourrier, TypeOptionBaseJointe AOptionBaseJointe,
                       IGestionnaireListeTokenZIR* AGestionnaireListeToken, int32_t& ANbJours);

  // The recipient window on a double click of the recipient with Shift and
  // Ctrl held; nothing without both keys.
  void LabelAdresseDestinataireDblClick(TObject* ASender);
  void BtnParametresAvancesClick(TObject* ASender);
  // The window of temporary accesses, over the main window, with the token manager.
  void BtnListeTokenClick(TObject* ASender);
  // The sheet on what is done with a base sent to the support service.
  void MFicheChiffrementClick(TObject* ASender);

  TNVSkinPanel* PanelExpediteur = nullptr;
  TNVLabel* LabelReference = nullptr;
  TNVLabel* LabelNom = nullptr;
  TNVLabel* LabelEmail = nullptr;
  TNVLabel* LabelEtablissement = nullptr;
  TNVEdit* EditNom = nullptr;
  TNVEdit* EditEmail = nullptr;
  TNVEdit* EditEtablissement = nullptr;
  TNVTelephonesEdit* PanelTelephone = nullptr;
  TNVLabel* LabelAsterisqueNom = nullptr;
  TNVLabel* LabelAsterisqueEmail = nullptr;
  TNVLabel* LabelAsterisqueTel = nullptr;
  TNVSkinPanel* PanelDestinataire = nullptr;
  TNVLabel* LabelNomContact = nullptr;
  TNVEdit* EditNomContact = nullptr;
  TNVLabel* LabelAdresseDestinataire = nullptr;
  TNVEdit* EditAdresseDestinataire = nullptr;
  TNVSkinPanel* PanelObjet = nullptr;
  TNVLabel* LabelObjet = nullptr;
  TNVEdit* EditObjet = nullptr;
  TNVSkinPanel* PanelAccesZIR = nullptr;
  TNVSkinPanel* PanelEnvoiBase = nullptr;
  TNVCheckBox* CBAvecBase = nullptr;
  TNVEdit* EditNomFichier = nullptr;
  TNVButton* BtnParcourir = nullptr;
  // The choice of the base file to join.
  forms::TFileOpenDialog* OpenDialog = nullptr;
  TNVLabel* LabelEnvoiBase = nullptr;
  TNVSkinPanel* PanelAutorisation = nullptr;
  TNVLabel* LabelAutoriserAccesZIR = nullptr;
  TNVSpinEdit* EditNbJours = nullptr;
  TNVLabel* LabelNbJours = nullptr;
  // The "#RGPD" badge.
  TNVSkinPanel* PanelRGPD = nullptr;
  forms::TPanel* PanelRGPDFond = nullptr;
  TNVLabel* LabelRGPD = nullptr;
  TNVFlatBoutonImage* MFicheChiffrement = nullptr;
  TNVSkinPanel* PanelAccesReseau = nullptr;
  TNVSkinPanel* Panel1 = nullptr;
  TNVCheckBox* CBAutoriserAccesEnTantQueMoiMeme = nullptr;
  TNVLabel* LabelEnvoiFichierCBC = nullptr;
  TNVSkinPanel* PanelAccesAutresPersonnes = nullptr;
  TNVCheckBox* CBAutoriserAccesAutresPersonnes = nullptr;
  // Opens the menu of the kinds of users to choose from.
  TNVButton* BtnChoixUtilisateur = nullptr;
  TNVPopupMenu* PopUpChoixGenreUtilisateur = nullptr;
  TNVScrollBox* ScrlBoxUtilisateurs = nullptr;
  TNVFlowPanel* FlwPanelListeAccesAutresPersonnes = nullptr;
  TNVCheckBox* CBAttestationAutorisationsTiers = nullptr;
  TNVLabel* LabelAsterisqueAttestation = nullptr;
  TNVLabel* BtnListeToken = nullptr;
  TNVSkinPanel* PanelPiecesJointes = nullptr;
  TNVLabel* LabelEnvoyerEnPieceJointe = nullptr;
  TNVCheckBox* CBPieceJointe0 = nullptr;
  TNVCheckBox* CBPieceJointe1 = nullptr;
  TNVSkinPanel* PanelDescription = nullptr;
  TNVLabel* LabelDescription = nullptr;
  TNVLabel* LabelAsterisqueDescription = nullptr;
  TNVSpellRichEdit* MemoDescription = nullptr;
  TNVSkinPanel* PanelBas = nullptr;
  TNVLabel* LabelObligatoire = nullptr;
  TNVButton* BtnValider = nullptr;
  TNVButton* BtnAnnuler = nullptr;
  TNVFlatBoutonImage* BtnParametresAvances = nullptr;

 protected:
  void DoShow() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void EditNomExit(TObject* ASender);
  void EditEmailExit(TObject* ASender);
  void EditEtablissementExit(TObject* ASender);
  void EditNomContactExit(TObject* ASender);
  void EditObjetExit(TObject* ASender);
  void MemoDescriptionExit(TObject* ASender);
  void CheckBoxPieceJointeClick(TObject* ASender);
  void CBAvecBaseClick(TObject* ASender);
  void BtnParcourirClick(TObject* ASender);
  void EditNomFichierExit(TObject* ASender);
  void EditNbJoursChange(TObject* ASender);
  void CBAutoriserAccesEnTantQueMoiMemeClick(TObject* ASender);
  void CBAutoriserAccesAutresPersonnesClick(TObject* ASender);
  void BtnChoixUtilisateurClick(TObject* ASender);
  // The base and access section: the height of its visible panels, the
  // window following it.
  void AjusterAccesZIR();
  void NumeroChange(TypeGenreTelephone AGenre, StringView AValeur);
  void IndicatifChange(TypeGenreTelephone AGenre, StringView AValeur);
  void FormCloseQuery(TObject* ASender, bool& ACanClose);
  // Shows or hides a section; the window grows or shrinks by its height.
  void MontrerPanel(TNVSkinPanel* APanel, bool AVisible);
  void Disposer();
  // The delay's row: the sentence, the days, "jours", the badge, the sheet.
  void DisposerAutorisation();
  void AjusterExpediteur(TObject* ASender);

  TCourrierAssistanceUtile* FCourrier = nullptr;
  TypeOptionBaseJointe FOptionBaseJointe = objSansBaseJointe;
  RefPtr<IPieceJointeInfosAccesBaseClient> FInfosAccesBase;
  RefPtr<ISelecteurUtilisateur> FSelecteurUtilisateur;
  IGestionnaireListeTokenZIR* FGestionnaireListeToken = nullptr;
  // The last number of days given to the access request (7 is proposed).
  int32_t FNbJoursDonnes = 7;
};
