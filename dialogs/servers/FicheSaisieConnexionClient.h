// Two ways to take the address of a server to connect to: the compact frame
// (a host and a TCP port edited in place, filled from the network search if
// asked), which tells its owner every new host or port through its events and
// never writes its own host box after a search; and "Modifier le serveur",
// the dialog of a direct connection (host or IP address, TCP port,
// description) with the same search offered.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "controls/panels/NVFrame.h"
#include "dialogs/servers/FicheRechercheServeurParUDP.h"
#include <functional>

struct IInformationApplication;
class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVEdit;
class TNVFlatBoutonImage;
class TNVPanelEdit;

NV_RESOURCESTRING(SConnexionSelectionner, u"Sélectionner");
NV_RESOURCESTRING(SConnexionModifierServeur, u"Modifier le serveur");
NV_RESOURCESTRING(SConnexionExplications, u"Saisissez les paramètres de connexion directe au serveur :");
NV_RESOURCESTRING(SConnexionAdresse, u"Adresse de la machine (Nom ou IP) :");
NV_RESOURCESTRING(SConnexionPort, u"Port TCP :");
NV_RESOURCESTRING(SConnexionDesignation, u"Désignation du serveur :");
NV_RESOURCESTRING(SConnexionRechercher, u"Recherchez un serveur si vous êtes sur le réseau d'un établissement");
NV_RESOURCESTRING(SConnexionValider, u"&Valider");
NV_RESOURCESTRING(SConnexionAnnuler, u"&Annuler");

// What the frame tells its owner of a typed host: without its spaces when
// that makes an IPv4 or IPv6 address, else as it is.
String AdressePourProprietaire(StringView ATexte);

using TSurChangementAdresse = std::function<void(const String& AAdresse)>;
using TSurChangementPort = std::function<void(uint16_t APort)>;
using TSurEvenementConnexion = std::function<void()>;

class TFrame_ConnexionServeurAvecDecouverte : public TNVSkinFrame {
  NV_OBJET(TFrame_ConnexionServeurAvecDecouverte, TNVSkinFrame);

 public:
  explicit TFrame_ConnexionServeurAvecDecouverte(TComponent* AOwner);

  void SetParametres(StringView AHote, uint16_t APort, bool AActif);
  void ActiverRechercheUDP(int32_t ANbNumerosVersion, const TypeProduitsNorvane& AProduitsAcceptes,
                           const TypeGenresApplicationNorvane& AGenresAcceptes, bool AAvecNomBase, StringView ATitre,
                           StringView AConsigne, bool ASeulementChoisissables = false);
  uint16_t Port() const { return FPort; }

  TSurChangementAdresse SurChangementAdresse;
  TSurChangementPort SurChangementPort;
  TSurEvenementConnexion SurSaisiePort;
  TSurEvenementConnexion SurFinSaisie;

  TNVLabel* LibelleAdresse() const { return LabelAdresseIP; }
  TNVLabel* LibellePort() const { return LabelPortTCP; }
  TNVPanelEdit* BoiteAdresse() const { return EditAdresseIP; }
  TNVPanelEdit* BoitePort() const { return EditPortTCP; }
  TNVFlatBoutonImage* BoutonRecherche() const { return BtnRechercheUDP; }
  TNVLabel* LibelleRecherche() const { return LabelRechercheUDP; }

  // The edits and the search, as the clicks run them.
  void EditerAdresse();
  void EditerPort();
  void Rechercher();

 private:
  void TransmettreAdresse(StringView ATexte);
  void TraiterNouveauPort(uint16_t APort, uint16_t AAncien);
  void SurClicAdresse(TObject* ASender);
  void SurClicPort(TObject* ASender);
  void SurClicRecherche(TObject* ASender);

  uint16_t FPort = 0;
  int32_t FNbNumerosVersion = 3;
  TypeProduitsNorvane FProduitsAcceptes;
  TypeGenresApplicationNorvane FGenresAcceptes;
  bool FAvecNomBase = false;
  bool FSeulementChoisissables = false;
  String FTitreRecherche;
  String FConsigneRecherche;

  TNVLabel* LabelAdresseIP = nullptr;
  TNVLabel* LabelPortTCP = nullptr;
  TNVLabel* LabelRechercheUDP = nullptr;
  TNVFlatBoutonImage* BtnRechercheUDP = nullptr;
  TNVPanelEdit* EditAdresseIP = nullptr;
  TNVPanelEdit* EditPortTCP = nullptr;
};

class TFicheSaisieConnexionClient : public TNVSkinForm {
  NV_OBJET(TFicheSaisieConnexionClient, TNVSkinForm);

 public:
  explicit TFicheSaisieConnexionClient(TComponent* AOwner);

  void Initialiser(IInformationApplication* AInformation, const TypeParametresRechercheUDP& ADefauts,
                   const TypeParametresRechercheUDP& AParametres, bool AAvecRechercheUDP, int32_t ANbNumerosVersion,
                   const TypeProduitsNorvane& AProduitsAcceptes, const TypeGenresApplicationNorvane& AGenresAcceptes,
                   const std::vector<uint16_t>& APortsInterdits, StringView AHote, uint16_t APort,
                   StringView ADescription);
  // The outcome after OK, as the user sees it.
  void Resultat(String& AHote, uint16_t& APort, String& ADescription, TypeProduitNorvane& AProduit) const;
  const TypeParametresRechercheUDP& Parametres() const { return FParametres; }
  bool CompleteParRecherche() const { return FCompleteParRecherche; }
  bool AvecServeurChoisi() const { return FAvecServeurChoisi; }

  TNVEdit* EditHote() const { return EditNomDHote; }
  TNVEdit* EditPortSaisi() const { return EditPort; }
  TNVEdit* EditDesignation() const { return EditDescription; }
  TNVButton* BoutonValider() const { return BtnValider; }
  TNVButton* BoutonAnnuler() const { return BtnAnnuler; }
  TNVFlatBoutonImage* BoutonRecherche() const { return BtnRechercherServeurUDP; }
  TNVSkinPanel* PanneauRecherche() const { return PanelRechercheUDP; }

  // Enabled when host, port and description are given and the port is allowed.
  void MettreAJourValider();
  void RechercherServeurUDP();

 private:
  bool PortValide(uint16_t& APort, String& AMessage) const;
  void SurChangement(TObject* ASender);
  void SurSortiePort(TObject* ASender);
  void SurSortieHote(TObject* ASender);
  void SurClicRecherche(TObject* ASender);
  void Dimensionner();

  RefPtr<IInformationApplication> FInformation;
  TypeParametresRechercheUDP FDefauts;
  TypeParametresRechercheUDP FParametres;
  bool FAvecRechercheUDP = false;
  int32_t FNbNumerosVersion = 3;
  TypeProduitsNorvane FProduitsAcceptes;
  TypeGenresApplicationNorvane FGenresAcceptes;
  std::vector<uint16_t> FPortsInterdits;
  String FHoteDonne;
  uint16_t FPortDonne = 0;
  TypeAffichageServeurUDP FServeurChoisi;
  bool FAvecServeurChoisi = false;
  bool FCompleteParRecherche = false;

  TNVSkinPanel* PanelSaisie = nullptr;
  TNVLabel* LabelExplications = nullptr;
  TNVLabel* LabelNomDomaine = nullptr;
  TNVEdit* EditNomDHote = nullptr;
  TNVLabel* LabelPort = nullptr;
  TNVEdit* EditPort = nullptr;
  TNVLabel* LabelDescription = nullptr;
  TNVEdit* EditDescription = nullptr;
  TNVSkinPanel* PanelRechercheUDP = nullptr;
  TNVLabel* LabelRechercherServeurUDP = nullptr;
  TNVFlatBoutonImage* BtnRechercherServeurUDP = nullptr;
  TNVSkinPanel* PanelBoutons = nullptr;
  TNVButton* BtnValider = nullptr;
  TNVButton* BtnAnnuler = nullptr;
};

bool ModifierConnexionServeur(IInformationApplication* AInformation, const TypeParametresRechercheUDP& ADefauts,
                              TypeParametresRechercheUDP& AParametres, bool AAvecRechercheUDP,
                              int32_t ANbNumerosVersion, const TypeProduitsNorvane& AProduitsAcceptes,
                              const TypeGenresApplicationNorvane& AGenresAcceptes,
                              const std::vector<uint16_t>& APortsInterdits, String& AHote, uint16_t& APort,
                              String& ADescription, TypeProduitNorvane& AProduit);
