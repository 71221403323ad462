#include "userbase/persistence/ImplInstanciateurBaseUTIClient.h"

#include <cstring>

#include "communication/remote/InvocateurMultiple.h"
#include "database/journalling/GestionNotificationsCommandesModifications.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/services/I_ServiceSignalementNetBaseDistante.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

namespace {

RefPtr<TObjInvocateurMultipleInterface> InvocateurEtatsServeurs(TBaseXi* ABase) {
  TGestionnaireInvocateursMultiples* invocateurs = ABase->Invocateurs();
  if (RefPtr<TObjInvocateurMultipleInterface> existant =
          invocateurs->TrouverInvocateurService(INotifieurCSModificationDonneesRAMUTI::IID))
    return existant;
  RecenserInterfaceDistante<INotifieurCSModificationDonneesRAMUTI>();
  RefPtr<IInfoServiceInvocable> description(
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<INotifieurCSModificationDonneesRAMUTI>::TypeInterface())
          .get());
  return invocateurs->GetInvocateurService(description);
}

// What the base holds: the subscriber, unsubscribed when the base goes.
class TTenueAbonneEtatsServeurs {
 public:
  explicit TTenueAbonneEtatsServeurs(RefPtr<TAbonneModificationEtatServeursUTI> AAbonne)
      : FAbonne(std::move(AAbonne)) {}
  TTenueAbonneEtatsServeurs(const TTenueAbonneEtatsServeurs&) = delete;
  TTenueAbonneEtatsServeurs& operator=(const TTenueAbonneEtatsServeurs&) = delete;
  ~TTenueAbonneEtatsServeurs() {
    try {
      FAbonne->Desabonner();
    } catch (...) {
      // The base goes in any case.
    }
  }
  TAbonneModificationEtatServeursUTI* Abonne() const { return FAbonne.get(); }

 private:
  RefPtr<TAbonneModificationEtatServeursUTI> FAbonne;
};

// The user's GUID of a notification: exactly 16 bytes, the in-memory layout of a GUID.
GUID GuidUtilisePar(const TBytes& AOctets) {
  if (AOctets.size() != sizeof(GUID))
    throw Exception(Format(SLongueurUtiliseParIncorrecte, static_cast<int32_t>(AOctets.size())));
  GUID g{};
  std::memcpy(&g, AOctets.data(), sizeof g);
  return g;
}

template <class TTable, class TArticle>
void AppliquerEtatServeur(TTable* ATable, uint32_t ANumero, TypeEtatServeur AEtat, const TBytes& AUtilisePar) {
  const GUID utilisePar = GuidUtilisePar(AUtilisePar);
  if (AEtat < ES_Arrete || AEtat > ES_EnService) return;
  TArticle article;
  if (!ATable || !ATable->TryGetArticle(ANumero, article)) return;
  article.Etat = AEtat;
  article.UtilisePar = utilisePar;
  ATable->ModifierArticle(ANumero, article);
}

}  // namespace

TInstanciateurBaseUTIClient::TInstanciateurBaseUTIClient(
    RefPtr<IInterface> AMemorisationJeton, RefPtr<IInterface> ASecondObjet,
    RefPtr<ICibleNotificationsInstanciateur> ACibleNotifications,
    RefPtr<IAccesseurLectureSessionCourante> AAccesseurSessionCourante,
    RefPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession,
    RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchangeSecret, uint8_t AGenreBase,
    RefPtr<IInformationApplication> AInformationApplication, uint8_t AOptions,
    RefPtr<IFournisseurInterlocuteur> AFournisseurInterlocuteur, int32_t AFonctionInterlocuteur,
    TProcAjoutObjetsSpecifiques AAjoutObjetsSpecifiques)
    : TInstanciateurBaseUTI(std::move(AMemorisationJeton), std::move(ASecondObjet), std::move(ACibleNotifications),
                            std::move(AAccesseurSessionCourante), std::move(ANotifieurEventImpactantSession),
                            std::move(AEchangeSecret), AGenreBase, std::move(AInformationApplication)),
      FOptions(AOptions),
      FFournisseurInterlocuteur(std::move(AFournisseurInterlocuteur)),
      FFonctionInterlocuteur(AFonctionInterlocuteur),
      FAjoutObjetsSpecifiques(std::move(AAjoutObjetsSpecifiques)) {}

void TInstanciateurBaseUTIClient::Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) {
  auto* base = NewObject<TBaseXiUTI>(AGenre, AccesseurSessionCourante(), NotifieurEventImpactantSession(), GenreBase(),
                                     FOptions);
  TNetBaseUTI* netBase = nullptr;
  try {
    netBase = NewObject<TNetBaseUTI>(AGenre, base, 0, RefPtr<IPersonnalisationNetBase>(this), InformationApplication());
    netBase->DefinirProduit(PNV_TS, 0, 0);
    New<TGestionNotificationsCommandesModifications>(netBase);
    New<TAbonneModificationEtatServeursUTI>(base);
    if (FAjoutObjetsSpecifiques) FAjoutObjetsSpecifiques(base, netBase);
  } catch (...) {
    if (netBase) netBase->Liberer();
    base->Free();
    throw;
  }
  ABase = base;
  ANetBase = netBase;
}

void TInstanciateurBaseUTIClient::SurFermetureBase(TNetBase* ANetBase, bool) {
  // Only a loaded copy is closed: the emptying before an open tells nothing.
  if (TBaseXi* base = ANetBase && ANetBase->EstChargee() ? ANetBase->GetBaseXi() : nullptr) {
    RefPtr<IInterface> service;
    if (base->TryGetService(IServiceSignalementNetBaseDistante::IID, service) && service) {
      try {
        static_cast<IServiceSignalementNetBaseDistante*>(service.get())->SignalerFermeture();
      } catch (const std::exception&) {
        // The copy closes even when the controller cannot be told.
      }
    }
  }
  TInstanciateurBaseUTI::SurFermetureBase(ANetBase, false);
}

bool TInstanciateurBaseUTIClient::GetInterlocuteurApplication(RefPtr<IInterlocuteur>& AInterlocuteur) {
  AInterlocuteur = FFournisseurInterlocuteur
                       ? FFournisseurInterlocuteur->ChercherInterlocuteur(static_cast<uint32_t>(FFonctionInterlocuteur))
                       : nullptr;
  return AInterlocuteur != nullptr;
}

// ---------------------------------------------------------------------------

TAbonneModificationEtatServeursUTI::TAbonneModificationEtatServeursUTI(TBaseXiUTI* ABase)
    : TAvecInterfaces(true), FBase(ABase) {}

TAbonneModificationEtatServeursUTI::~TAbonneModificationEtatServeursUTI() = default;

void TAbonneModificationEtatServeursUTI::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  RefPtr<TAbonneModificationEtatServeursUTI> garde(this);
  InvocateurEtatsServeurs(FBase)->Abonner(
      RefPtr<IInterface>(static_cast<INotifieurCSModificationDonneesRAMUTI*>(this)), false);
  FAbonne = true;
  FBase->EnregistrerObjet<TTenueAbonneEtatsServeurs>(new TTenueAbonneEtatsServeurs(garde), true);
}

void TAbonneModificationEtatServeursUTI::Desabonner() {
  if (!FAbonne) return;
  FAbonne = false;
  if (RefPtr<TObjInvocateurMultipleInterface> invocateur =
          FBase->Invocateurs()->TrouverInvocateurService(INotifieurCSModificationDonneesRAMUTI::IID))
    invocateur->Desabonner(RefPtr<IInterface>(static_cast<INotifieurCSModificationDonneesRAMUTI*>(this)));
}

void TAbonneModificationEtatServeursUTI::SurModificationEtatServeurDonnees(uint32_t ANumeroServeurDonnees,
                                                                           TypeEtatServeur AEtat,
                                                                           const TBytes& AUtilisePar) {
  AppliquerEtatServeur<TXiServeurDonnees, TypeServeurDonnees>(FBase->ServeursDonnees(), ANumeroServeurDonnees, AEtat,
                                                              AUtilisePar);
}

void TAbonneModificationEtatServeursUTI::SurModificationEtatServeurSecondaire(uint32_t ANumeroServeurSecondaire,
                                                                             TypeEtatServeur AEtat,
                                                                             const TBytes& AUtilisePar) {
  AppliquerEtatServeur<TXiServeurSecondaire, TypeServeurSecondaire>(FBase->ServeursSecondaires(),
                                                                    ANumeroServeurSecondaire, AEtat, AUtilisePar);
}
