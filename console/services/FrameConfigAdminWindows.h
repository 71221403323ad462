// The Windows administration window's content: it carries out a request when
// it is initialised, then lists the HTTP server's URL reservations, its
// certificate bindings and the product's services, which an administrator may
// change and anybody may look at.
//
// The lists are skinned list panels without a data side: each column draws
// its cells from the frame's arrays, row by row.
#pragma once

#include <memory>
#include <vector>

#include "application/winservices/ServiceControlManager.h"
#include "controls/edits/I_Saisies.h"
#include "controls/panels/NVFrame.h"
#include "foundation/system/I_Attente.h"
#include "internet/httpserver/AdminConfigHttp.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/core/ResString.h"

class TNVPageControl;
class TNVSkinListe;
class TNVLabel;
class TNVButton;
class TNVCheckBox;
class TNVEdit;
class TNVNumericEdit;
class TNVGroupBox;
class TNVSkinPanel;
struct ISessionsClientsHttp;
class TAction;
class TActionList;
namespace forms {
class TTabSheet;
class TPopupMenu;
}  // namespace forms

NV_RESOURCESTRING(SAucunProtocoleIp, u"Aucun des deux protocoles IP V4 et IP V6 n'est activé sur ce poste");
NV_RESOURCESTRING(SOngletReservations, u"Préfixes d'URL réservés");
NV_RESOURCESTRING(SOngletLiaisons, u"Liaisons avec les certificats");
NV_RESOURCESTRING(SOngletServices, u"Services Windows");
NV_RESOURCESTRING(SCreationReservation, u"Réserver un nouveau préfixe d'URL");
NV_RESOURCESTRING(SBoutonFermer, u"Fermer");

// Sizes of the frame's host windows (client areas, at 96 PPI).
inline constexpr int kLargeurFicheAdminWindowsSkinnee = 892;
inline constexpr int kHauteurFicheAdminWindowsSkinnee = 566;
inline constexpr int kLargeurFicheAdminWindows = 884;
inline constexpr int kHauteurFicheAdminWindows = 562;

class TFrameConfigAdminWindows : public TNVSkinFrame {
  NV_OBJET(TFrameConfigAdminWindows, TNVSkinFrame);

 public:
  // Raises when neither IP protocol is active, or when the HTTP server's
  // configuration cannot be opened.
  explicit TFrameConfigAdminWindows(TComponent* AOwner);
  ~TFrameConfigAdminWindows() override;

  // Carries the request out and sets the pages up; true when a page shows.
  bool Initialiser(const TypeParamConfigAdminWindows& ARequete, ISessionsClientsHttp* ASessions, IAttente* AAttente);
  // Reads again everything shown (F5 in the host windows).
  void Actualiser();
  void ActualiserServices();
  // The host window's close query.
  void VerifierFermeture(bool& APeutFermer);
  // Shows the message once the current call returned (only the first one
  // queued before it shows).
  void AfficherMessageDiffere(const String& ATexte, uint8_t AGenre);
  bool SelectionnerReservation(StringView APrefixe);
  // The host window's key-down: F5 refreshes.
  void ToucheHote(uint16_t& AKey);

  bool EstAdministrateur() const { return FEstAdministrateur; }
  const TypeTabReservationsUrl& Reservations() const { return FReservations; }
  const std::vector<String>& DroitsReservations() const { return FDroits; }
  const TypeTabLiaisonsCertificats& Liaisons() const { return FLiaisons; }
  const std::vector<TypeInfosServiceNT>& Services() const { return FServices; }
  const TypeParamConfigAdminWindows& Requete() const { return FRequete; }
  // The services of the selected rows, in the order of the rows.
  std::vector<TypeInfosServiceNT> ServicesSelectionnes() const;
  // Whether the path of a reservation starts with the request's filter.
  bool ReservationFiltree(size_t AIndex) const;

  TNVPageControl* Onglets() const { return FOnglets; }
  forms::TTabSheet* OngletReservations() const { return FOngletReservations; }
  forms::TTabSheet* OngletLiaisons() const { return FOngletLiaisons; }
  forms::TTabSheet* OngletServices() const { return FOngletServices; }
  TNVSkinListe* ListeReservations() const { return FListeReservations; }
  TNVSkinListe* ListeLiaisons() const { return FListeLiaisons; }
  TNVSkinListe* ListeServices() const { return FListeServices; }
  TNVLabel* LabelExplicationReservations() const { return FLabelExplicationReservations; }
  TNVNumericEdit* EdPortTcp() const { return FEdPortTcp; }
  TNVCheckBox* CbHote() const { return FCbHote; }
  TNVEdit* EdHote() const { return FEdHote; }
  TNVCheckBox* CbDefautIpV4() const { return FCbDefautIpV4; }
  TNVCheckBox* CbDefautIpV6() const { return FCbDefautIpV6; }
  TNVButton* BtnCreerLiaisons() const { return FBtnCreerLiaisons; }
  TNVButton* BtnAssistantImportCertificats() const { return FBtnAssistantImportCertificats; }
  TNVButton* BtnActualiserServices() const { return FBtnActualiserServices; }
  TNVButton* BtnFermer() const { return FBtnFermer; }
  TNVEdit* EditExecutable() const { return FEditExecutable; }
  TNVLabel* LabelContenuDescription() const { return FLabelContenuDescription; }
  TAction* ActionLancerService() const { return FActionLancerService; }
  TAction* ActionArreterService() const { return FActionArreterService; }
  TAction* ActionSupprimerService() const { return FActionSupprimerService; }
  forms::TPopupMenu* MenuServices() const { return FMenuServices; }

  // Event handlers.
  void ListeReservationsSurSuppression(TObject* ASender);
  void ListeLiaisonsSurSuppression(TObject* ASender);
  void SurChangementTypesLiaisons(TObject* ASender);
  void BtnCreerLiaisonsClick(TObject* ASender);
  void BtnAssistantImportCertificatsClick(TObject* ASender);
  void BtnFermerClick(TObject* ASender);
  void NVSkinFramePostResize();
  void ListeServicesSurSelection(TObject* ASender);
  // The text dragged out of a row (to the trash): the prefix; the binding as
  // host:port ↔ certificate.
  String ListeReservationsSurAccederInfoFantome(TObject* ASender, int32_t ACol, int32_t ARow);
  String ListeLiaisonsSurAccederInfoFantome(TObject* ASender, int32_t ACol, int32_t ARow);
  // A service cell's hint: its text (`ALigne` counts the data rows from 1).
  String ListeServicesSurAccederHint(TObject* ASender, int32_t AColonne, int32_t ALigne, const String& ANomCol,
                                     int32_t& ALargeurSup);
  void BtnActualiserServicesClick(TObject* ASender);
  void GroupBoxInfoServiceResize(TObject* ASender);
  void ActionLancerServiceUpdate(TObject* ASender);
  void ActionLancerServiceExecute(TObject* ASender);
  void ActionArreterServiceUpdate(TObject* ASender);
  void ActionArreterServiceExecute(TObject* ASender);
  void ActionSupprimerServiceUpdate(TObject* ASender);
  void ActionSupprimerServiceExecute(TObject* ASender);
  // Changes a service's state (0 delete, 1 stopped, 4 running), then reads
  // everything again.
  bool ChangerEtatService(const TypeInfosServiceNT& AService, uint32_t AEtat);

  // The editing in the reservations' list: a prefix typed over the creation
  // line's cell (validated by Enter) is reserved for the local users; the
  // rights of a reservation are changed in the access editor.
  void SaisirNouvelleReservation(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale);
  void ModifierDroitsReservation(size_t AIndex);
  // The certificate of a binding in the certificate window, or why not.
  void AfficherCertificatLiaison(size_t AIndex);

  void Resize() override;

 private:
  void CreerPageReservations();
  void CreerPageLiaisons();
  void CreerPageServices();
  void CreerColonnes();
  void AjusterColonnes();
  void MontrerPagesHttp(bool AVisible);
  void ActualiserListesHttp();
  // Row of a list's data from a grid row; -1 outside.
  static int IndexDeLigne(TNVSkinListe* AListe, int ALigne, size_t ANombre);
  int LigneSelectionneeUnique(TNVSkinListe* AListe, size_t ANombre) const;

  bool FEstAdministrateur = false;
  std::unique_ptr<TAdminConfigHttp> FAdmin;
  TypeParamConfigAdminWindows FRequete;
  ISessionsClientsHttp* FSessions = nullptr;
  IAttente* FAttente = nullptr;
  TypeTabReservationsUrl FReservations;
  std::vector<String> FDroits;
  TypeTabLiaisonsCertificats FLiaisons;
  std::vector<TypeInfosServiceNT> FServices;
  // The frame's life, seen by the messages queued for later.
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
  bool FMessageEnAttente = false;

  TNVPageControl* FOnglets = nullptr;
  forms::TTabSheet* FOngletReservations = nullptr;
  forms::TTabSheet* FOngletLiaisons = nullptr;
  forms::TTabSheet* FOngletServices = nullptr;
  TNVSkinPanel* FPanelBas = nullptr;
  TNVButton* FBtnFermer = nullptr;
  TNVLabel* FLabelExplicationReservations = nullptr;
  TNVSkinListe* FListeReservations = nullptr;
  TNVLabel* FLabelExplicationLiaisons = nullptr;
  TNVGroupBox* FGroupBoxCreation = nullptr;
  TNVLabel* FLabelPortTcp = nullptr;
  TNVNumericEdit* FEdPortTcp = nullptr;
  TNVLabel* FLbTypeLiaison = nullptr;
  TNVCheckBox* FCbHote = nullptr;
  TNVEdit* FEdHote = nullptr;
  TNVCheckBox* FCbDefautIpV4 = nullptr;
  TNVCheckBox* FCbDefautIpV6 = nullptr;
  TNVButton* FBtnCreerLiaisons = nullptr;
  TNVGroupBox* FGroupBoxImport = nullptr;
  TNVLabel* FLabelImportCertificats = nullptr;
  TNVButton* FBtnAssistantImportCertificats = nullptr;
  TNVSkinListe* FListeLiaisons = nullptr;
  TNVLabel* FLabelTitreListeServices = nullptr;
  TNVButton* FBtnActualiserServices = nullptr;
  TNVSkinListe* FListeServices = nullptr;
  TNVGroupBox* FGroupBoxInfoService = nullptr;
  TNVLabel* FLabelDescription = nullptr;
  TNVLabel* FLabelContenuDescription = nullptr;
  TNVLabel* FLabelExecutable = nullptr;
  TNVEdit* FEditExecutable = nullptr;
  TActionList* FActionListServices = nullptr;
  TAction* FActionLancerService = nullptr;
  TAction* FActionArreterService = nullptr;
  TAction* FActionSupprimerService = nullptr;
  forms::TPopupMenu* FMenuServices = nullptr;
};
