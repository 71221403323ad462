// The publication parameters of one secondary server (an HTTP or web-service
// publication of the controller's user base): listening address and port,
// protocol, root, host machine and its local addresses, public URL. Every
// change goes to the controller at once through IServiceServeurSecondaire;
// the frame keeps no copy of the server: each handler reads it again.
//
// Two changes are not made on a mere click: cutting a server with several
// local addresses down to one card rewrites its listening addresses, so the
// user confirms it first and any failure is shown. The public URL comes from
// the controller: it is opened only through the program's link opener (web
// links only).
//
// The controls are laid out from their texts' widths at the frame's density,
// again on each resize, density change and skin change.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/panels/NVFrame.h"
#include "controls/waiting/NVToastForm.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

namespace forms {
class TImage;
}

class TNVButton;
class TNVCheckBox;
class TNVLabel;
class TNVPanelEdit;
class TNVRadioButton;
class TNVSkinPanel;
class TNVComboBox;
class TListeSelec;
class TContenuAffAdresseIP;
class TConteneurListeSelecRelais;
struct IServiceServeurSecondaire;

NV_RESOURCESTRING(SConfigurationServeurHttp, u"Configuration du serveur HTTP");
NV_RESOURCESTRING(SConfigurationServiceWeb, u"Configuration du Service Web");
NV_RESOURCESTRING(SReserverPrefixeUrlTitre,
                  u"Pour pouvoir publier la base, vous devez impérativement réserver le préfixe de votre URL.");
NV_RESOURCESTRING(SReserverPrefixeUrl, u"Réserver le préfixe d'URL %s");
NV_RESOURCESTRING(SUneCarteReseau, u"Une seule carte réseau sur le poste abritant \"%s\"");
NV_RESOURCESTRING(SPlusieursCartesReseau, u"Plusieurs cartes réseaux sur le poste abritant \"%s\"");
NV_RESOURCESTRING(SUrlPubliqueDe, u"URL publique de \"%s\"");
NV_RESOURCESTRING(SAdresseIPPublication, u"Adresse IP :");
NV_RESOURCESTRING(SPortEcoutePublication, u"Port d'écoute :");
NV_RESOURCESTRING(SNomPublication, u"Nom :");
NV_RESOURCESTRING(SRacinePublication, u"Racine :");
NV_RESOURCESTRING(SChoixProtocole, u"Choix du protocole :");
NV_RESOURCESTRING(SEcouterSur, u"Écouter sur :");
NV_RESOURCESTRING(SToutesLesAdresses, u"Toutes les adresses");
NV_RESOURCESTRING(SUniquementAdresse, u"Uniquement l'adresse :");
NV_RESOURCESTRING(SAdressePublique, u"Adresse publique");
NV_RESOURCESTRING(SOuvrirNavigateur, u"Ouvrir dans un navigateur");
NV_RESOURCESTRING(SAdressePubliqueManquante,
                  u"Aucune adresse à ouvrir : la publication n'a ni adresse publique ni nom de machine. Arrêtez la "
                  u"publication (« Arrêter la publication »), saisissez son « Adresse publique » (elle commence par "
                  u"«http://» ou «https://»), publiez la base (« Publier la base »), puis recommencez.");
NV_RESOURCESTRING(SConnexionControleurRequise,
                  u"Vous devez être connecté au contrôleur pour accéder à ces informations.");
NV_RESOURCESTRING(SPublicationUtilisee,
                  u"Cette publication est utilisée, l'adresse IP et le nom ne sont plus modifiables.");
NV_RESOURCESTRING(SPublicationEnService, u"Cette publication est en service, elle n'est plus modifiable.");
NV_RESOURCESTRING(SModificationImpossiblePublication, u"Modification impossible !");
NV_RESOURCESTRING(SAdresseEcouteNonModifiee, u"Impossible de modifier l'adresse d'écoute de la publication.");
NV_RESOURCESTRING(SAdressesLocalesNonModifiees, u"Impossible de modifier l'adresse IP locale de la publication.");
NV_RESOURCESTRING(SPortEcouteNonModifie, u"Impossible de modifier le port d'écoute TCP.");
NV_RESOURCESTRING(SRacineNonModifiee, u"Impossible de modifier la racine.");
NV_RESOURCESTRING(SCaractereRacineRefuse,
                  u"« %s » refusé : une racine ne contient que des lettres sans accent, des chiffres et _ - . /");
NV_RESOURCESTRING(SNomPosteNonModifie, u"Impossible de modifier le nom du poste");
NV_RESOURCESTRING(SUrlPubliqueInvalide,
                  u"L'adresse saisie ne respecte pas la syntaxe d'une URL publique : elle doit impérativement "
                  u"commencer par «http://» ou «https://».");
NV_RESOURCESTRING(SAdresseIPPublicationInvalide, u"Cette adresse IP n'est pas valide !");
NV_RESOURCESTRING(SOptionsTraitement, u"Options de traitement");
NV_RESOURCESTRING(SDiffererErreur401,
                  u"Attendre la fin d'un message avant de répondre que l'authentification est incorrecte");
// Cut at "$1": the check box takes what comes before, the label what follows.
NV_RESOURCESTRING(STailleLimite, u"Rejeter les messages de plus de $1 Ko");
NV_RESOURCESTRING(SConfirmerUneCarteReseau,
                  u"La publication n'écoutera plus que sur toutes les adresses et ne gardera que l'adresse IP "
                  u"locale %s. Voulez-vous continuer ?");

// What the frame reads of the controller's user base and how it changes it.
struct IAccesParametresPublication : IInterface {
  NV_IID("{6B0E2D41-97C3-4A5F-8E1D-3C27A9F40B58}", IInterface);
  // False when the console is not connected to the controller.
  virtual bool Connecte() = 0;
  // The server's record; false when the table holds no such server.
  virtual bool LireServeurSecondaire(uint32_t ANumero, TypeServeurSecondaire& AServeur) = 0;
  // Whether the acting user may change the publications of that data server
  // (super-administrator, or administrator of the data server).
  virtual bool PeutModifier(uint32_t ANumeroServeurDonnees) = 0;
  // Raises when the controller offers no such service.
  virtual RefPtr<IServiceServeurSecondaire> GetServiceServeurSecondaire() = 0;
  // The ports the publication may not listen on (see PortsUtilisesSurLePoste).
  virtual std::vector<uint16_t> PortsUtilises(uint32_t ANumero) = 0;
};

// The ports already taken on the host of publication `ANumero`: the
// administration ports of every publication of the same host machine (its
// own included). Their administration listens on a plain socket, which no
// HTTP publication can share; the HTTP publications of one host share their
// ports through their URL prefixes, so their listening ports stay allowed.
std::vector<uint16_t> PortsUtilisesSurLePoste(TXiServeurSecondaire* ATable, uint32_t ANumero);

// The size-limit caption cut at "$1" (trimmed); all of it before when it
// holds no "$1".
void DecouperLibelleTailleLimite(StringView ATexte, String& AAvant, String& AApres);

class TFrameParametresPublicationServeurSecondaire : public TNVSkinFrame {
  NV_OBJET(TFrameParametresPublicationServeurSecondaire, TNVSkinFrame);

 public:
  TFrameParametresPublicationServeurSecondaire(TComponent* AOwner, IAccesParametresPublication* AAcces);
  ~TFrameParametresPublicationServeurSecondaire() override;

  // Shows one server (0: none) in the given state; `AAvecOptionsLocales`
  // shows the URL-prefix panel, the browser button and, for a web service,
  // the processing options.
  void Afficher(uint32_t ANumeroServeurSecondaire, TypeEtatServeur AEtat, bool AAvecOptionsLocales);
  uint32_t NumeroServeurSecondaire() const { return FNumero; }
  TypeEtatServeur Etat() const { return FEtat; }
  bool Modifiable() const { return FModifiable; }

  // Hooks of the web-service publication frame; nothing here.
  // Loads the processing options into their panel.
  virtual void ChargerOptionsTraitement() {}
  // Appended to the public URL opened in the browser.
  virtual String GetSuffixeUrlNavigateur() { return {}; }
  // EditTailleLimite took a new text.
  virtual void SurModificationTailleLimite() {}
  virtual void SurClicAppliquerTailleLimite() {}
  virtual void SurClicDiffererErreur401() {}

  // Lays the controls out at the frame's width and density; the frame's
  // height follows its visible panels.
  void Disposer();

  TNVSkinPanel* PanelReseauInterne = nullptr;
  TNVLabel* LabelTitreConfiguration = nullptr;
  forms::TImage* ImageExplication = nullptr;  // its hint says why fields are locked
  TNVSkinPanel* PanelPrefixeURL = nullptr;
  TNVLabel* LabelTitrePrefixeURL = nullptr;
  TNVButton* BtnReserverUrl = nullptr;
  TNVSkinPanel* PanelUneCarteReseau = nullptr;
  TNVRadioButton* RBUneCarteReseau = nullptr;
  TNVLabel* LabelUneCarteReseau = nullptr;
  TNVLabel* Label1CRAdresseIP = nullptr;
  TNVPanelEdit* Edit1CRAdresseIP = nullptr;
  TNVLabel* Label1CRPort = nullptr;
  TNVPanelEdit* Edit1CRPort = nullptr;
  TNVLabel* Label1CRNom = nullptr;
  TNVPanelEdit* Edit1CRNom = nullptr;
  TNVLabel* Label1CRPrefixe = nullptr;
  TNVPanelEdit* Edit1CRPrefixe = nullptr;
  TNVLabel* Label1CRChoixProtocole = nullptr;
  TNVRadioButton* RB1CRHTTP = nullptr;
  TNVRadioButton* RB1CRHTTPS = nullptr;
  TNVSkinPanel* PanelPlusieursCartesReseau = nullptr;
  TNVRadioButton* RBPlusieursCartesReseau = nullptr;
  TNVLabel* LabelPlusieursCartesReseau = nullptr;
  TNVSkinPanel* PanelPCRListe = nullptr;
  TListeSelec* ListeAdresses = nullptr;  // created on the first display
  TContenuAffAdresseIP* ContenuAdresses = nullptr;
  TNVLabel* LabelPCREcouterSur = nullptr;
  TNVRadioButton* RBPCRToutesLesAdresses = nullptr;
  TNVRadioButton* RBPCRUniquementAdresse = nullptr;
  TNVComboBox* CBPCRUniquementAdresse = nullptr;
  TNVLabel* LabelPCRNom = nullptr;
  TNVPanelEdit* EditPCRNom = nullptr;
  TNVLabel* LabelPCRPortEcoute = nullptr;
  TNVPanelEdit* EditPCRPortEcoute = nullptr;
  TNVLabel* LabelPCRPrefixe = nullptr;
  TNVPanelEdit* EditPCRPrefixe = nullptr;
  TNVLabel* LabelPCRChoixProtocole = nullptr;
  TNVRadioButton* RBPCRHTTP = nullptr;
  TNVRadioButton* RBPCRHTTPS = nullptr;
  TNVSkinPanel* PanelAccesExterieur = nullptr;
  TNVLabel* LabelURLPublique = nullptr;
  TNVLabel* LabelAdressePublique = nullptr;
  TNVPanelEdit* EditURLServeurExterne = nullptr;
  TNVButton* btnNavigateur = nullptr;
  TNVSkinPanel* PanelOptionsTraitementsSvcW = nullptr;
  TNVLabel* LabelOptionsTraitements = nullptr;
  TNVCheckBox* cbDiffererErreur401 = nullptr;
  TNVCheckBox* cbAppliquerTailleLimite = nullptr;
  TNVPanelEdit* EditTailleLimite = nullptr;
  TNVLabel* LabelTailleLimite = nullptr;
  TNVSkinPanel* PanelErreur = nullptr;
  TNVLabel* LabelErreur = nullptr;
  // Whether BtnReserverUrl shows the elevation shield (the user is not an administrator).
  bool AvecBouclier() const;

 protected:
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  void Resize() override;

 private:
  // The address list changed: the listening choices follow.
  void SurModificationAdresses();
  void ConfigurerListeAdresses();
  bool Lire(TypeServeurSecondaire& AServeur);
  void ActualiserLibelles();
  void RemplirAdressesEcoute(const String& AAdresse);
  void AppliquerEtatControles(const TypeServeurSecondaire& AServeur);
  void NVSkinFramePostInitSkinData(TObject* ASender);
  void BtnReserverUrlClick(TObject* ASender);
  void btnNavigateurClick(TObject* ASender);
  void RBUneCarteReseauClick(TObject* ASender);
  void RBPlusieursCartesReseauClick(TObject* ASender);
  void rbHttpClick(TObject* ASender);
  void rbHttpsClick(TObject* ASender);
  void ChangerProtocole(bool AChiffre);
  void RadioBoutonAdresseServeurClick(TObject* ASender);
  void CBPCRUniquementAdresseChange(TObject* ASender);
  void EditAdresseIPClick(TObject* ASender);
  void EditPortEcouteClick(TObject* ASender);
  void EditPCRNomClick(TObject* ASender);
  void EditPCRPrefixeClick(TObject* ASender);
  void EditURLServeurExterneClick(TObject* ASender);
  void EditTailleLimiteClick(TObject* ASender);
  void cbAppliquerTailleLimiteClick(TObject* ASender);
  void cbDiffererErreur401Click(TObject* ASender);
  // Runs the text editor over the field; true once validated with another text.
  // A character the root refuses is said at once, over the page, while the
  // edit goes on (a message box would end it).
  bool SaisirChamp(TNVPanelEdit* AChamp, String& ATexte, bool AFiltreRacine);
  void SignalerCaractereRefuse(char16_t ACaractere);

  // Owned by the form; freed with the frame.
  TComponentRef<TNVToastForm> FToastSaisie;

  RefPtr<IAccesParametresPublication> FAcces;
  RefPtr<TConteneurListeSelecRelais> FConteneur;
  uint32_t FNumero = 0;
  TypeEtatServeur FEtat = ES_Arrete;
  bool FAvecOptionsLocales = false;
  bool FModifiable = false;
  bool FEnDisposition = false;
  int FLargeurDisposee = -1;
};
