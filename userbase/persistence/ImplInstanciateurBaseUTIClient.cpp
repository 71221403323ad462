/*
 * Builds the client copy of a user base and keeps it in step with the controller. `Instancier`
 * creates the base, its network side and a subscriber to server states;
 * `RelierNotificationsControleurBaseUTI` subscribes the base's own fan-outs to the controller's. A
 * server state thus goes from the controller's fan-out to the base's, and from there to the
 * subscriber, which writes it into the server tables. Both kinds of subscription are held by
 * objects registered on the base, whose destructors undo them.
 */
#include "userbase/persistence/ImplInstanciateurBaseUTIClient.h"

#include <cstring>
#include <memory>
#include <vector>

#include "communication/remote/InvocateurMultiple.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "database/journalling/GestionNotificationsCommandesModifications.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/services/I_ServiceSignalementNetBaseDistante.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

namespace {

// Returns the base's existing fan-out for server states if there is one; only otherwise is the
// interface registered and described so that the base can supply one.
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
  // A copy would end the subscription as soon as the first of the two was destroyed.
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

// What the base holds: the base's fan-outs subscribed to the controller's, unsubscribed when the base goes.
class TRelaisNotificationsControleur {
 public:
  TRelaisNotificationsControleur() = default;
  TRelaisNotificationsControleur(const TRelaisNotificationsControleur&) = delete;
  TRelaisNotificationsControleur& operator=(const TRelaisNotificationsControleur&) = delete;
  ~TRelaisNotificationsControleur() {
    // The `try` sits inside the loop so that one failed unsubscription does not keep the others
    // from being tried.
    for (const auto& [invocateur, diffuseur] : FRelais) {
      try {
        invocateur->Desabonner(diffuseur);
      } catch (...) {
        // The base goes in any case.
      }
    }
  }
  template <class I>
  void Relier(TBaseXi* ABase, const TFournisseurInvocateursNotifications& AInvocateurs) {
    RecenserInterfaceDistante<I>();
    RefPtr<IInfoServiceInvocable> description(TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface()).get());
    RefPtr<TObjInvocateurMultipleInterface> controleur = AInvocateurs(description);
    // No fan-out on the controller's side for this interface: nothing is subscribed and no pair is
    // kept, so the destructor has nothing to undo for it.
    if (!controleur) return;
    RefPtr<I> diffuseur = ABase->Invocateurs()->GetInvocateurService(description)->template Diffuseur<I>();
    // This same `IInterface` pointer is subscribed and then kept, so that `Desabonner` is later
    // given exactly what `Abonner` received.
    RefPtr<IInterface> abonne(static_cast<IInterface*>(diffuseur.get()));
    controleur->Abonner(abonne, false);
    FRelais.emplace_back(std::move(controleur), std::move(abonne));
  }

 private:
  std::vector<std::pair<RefPtr<TObjInvocateurMultipleInterface>, RefPtr<IInterface>>> FRelais;
};

// The user's GUID of a notification: exactly 16 bytes, the in-memory layout of a GUID.
GUID GuidUtilisePar(const TBytes& AOctets) {
  if (AOctets.size() != sizeof(GUID))
    throw Exception(Format(SLongueurUtiliseParIncorrecte, static_cast<int32_t>(AOctets.size())));
  GUID g{};
  // Copied byte for byte, with no reordering: on a little-endian machine the bytes 01 00 00 00 at
  // the start give a first field of 1. `memcpy` also puts no alignment demand on the buffer.
  std::memcpy(&g, AOctets.data(), sizeof g);
  return g;
}

template <class TTable, class TArticle>
void AppliquerEtatServeur(TTable* ATable, uint32_t ANumero, TypeEtatServeur AEtat, const TBytes& AUtilisePar) {
  // Decoded first, so a wrong length raises even when the state or the server number would have
  // been ignored.
  const GUID utilisePar = GuidUtilisePar(AUtilisePar);
  if (AEtat < ES_Arrete || AEtat > ES_EnService) return;
  // The whole article is read and only two fields are replaced, so the server's other values go
  // back unchanged.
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

// `ABase` and `ANetBase` are written only at the end: when a step fails, the caller's variables
// keep their values and what was built is released here.
void TInstanciateurBaseUTIClient::Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) {
  auto* base = NewObject<TBaseXiUTI>(AGenre, AccesseurSessionCourante(), NotifieurEventImpactantSession(), GenreBase(),
                                     FOptions);
  TNetBaseUTI* netBase = nullptr;
  try {
    netBase = NewObject<TNetBaseUTI>(AGenre, base, 0, RefPtr<IPersonnalisationNetBase>(this), InformationApplication());
    netBase->DefinirProduit(PNV_TS, 0, 0);
    New<TGestionNotificationsCommandesModifications>(netBase);
    // The returned reference can be dropped: `ApresConstruction` gives one to the holder
    // registered on the base.
    New<TAbonneModificationEtatServeursUTI>(base);
    if (FAjoutObjetsSpecifiques) FAjoutObjetsSpecifiques(base, netBase);
  } catch (...) {
    // Released in the reverse order of creation, since the network base was built on `base`.
    // `netBase` is still null when its own construction failed.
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
  // The output is overwritten in both cases: without a provider it becomes null and the answer is
  // false.
  AInterlocuteur = FFournisseurInterlocuteur
                       ? FFournisseurInterlocuteur->ChercherInterlocuteur(static_cast<uint32_t>(FFonctionInterlocuteur))
                       : nullptr;
  return AInterlocuteur != nullptr;
}

void RelierNotificationsControleurBaseUTI(TBaseXi* ABase, const TFournisseurInvocateursNotifications& AInvocateurs) {
  if (!ABase || !AInvocateurs) return;
  // Held by `unique_ptr` while linking: if the second link throws, the relay's destructor undoes
  // the first.
  auto relais = std::make_unique<TRelaisNotificationsControleur>();
  relais->Relier<INotifieurCSCommandesModifications>(ABase, AInvocateurs);
  relais->Relier<INotifieurCSModificationDonneesRAMUTI>(ABase, AInvocateurs);
  if (ABase->Objet<TRelaisNotificationsControleur>()) ABase->DeEnregistrerObjet<TRelaisNotificationsControleur>(true);
  ABase->EnregistrerObjet<TRelaisNotificationsControleur>(relais.release(), true);
}

void RelierNotificationsControleurBaseUTI(TBaseXi* ABase, RefPtr<IInterlocuteur> APair) {
  if (!APair) return;
  RelierNotificationsControleurBaseUTI(ABase, [APair](const RefPtr<IInfoServiceInvocable>& ADescription) {
    // A peer without a manager yields null, which `Relier` takes as nothing to link. `APair` is
    // captured by value, so the peer stays referenced for as long as the lambda exists.
    TGestionnaireInvocateursMultiplesCS* gestionnaire = APair->GetGestionnaireInvocateursCS();
    return gestionnaire ? gestionnaire->GetInvocateurService(ADescription) : nullptr;
  });
}

// ---------------------------------------------------------------------------

TAbonneModificationEtatServeursUTI::TAbonneModificationEtatServeursUTI(TBaseXiUTI* ABase)
    : TAvecInterfaces(true), FBase(ABase) {}

// Does not unsubscribe: that is left to `TTenueAbonneEtatsServeurs`, which calls `Desabonner`.
TAbonneModificationEtatServeursUTI::~TAbonneModificationEtatServeursUTI() = default;

void TAbonneModificationEtatServeursUTI::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  // `garde` holds a reference for the whole method, so releasing the temporary one made for
  // `Abonner` cannot destroy the object; a copy of it then passes to the holder registered on the
  // base.
  RefPtr<TAbonneModificationEtatServeursUTI> garde(this);
  InvocateurEtatsServeurs(FBase)->Abonner(
      RefPtr<IInterface>(static_cast<INotifieurCSModificationDonneesRAMUTI*>(this)), false);
  // Set only once `Abonner` has returned, so `Desabonner` does nothing for a subscription that was
  // never made.
  FAbonne = true;
  FBase->EnregistrerObjet<TTenueAbonneEtatsServeurs>(new TTenueAbonneEtatsServeurs(garde), true);
}

void TAbonneModificationEtatServeursUTI::Desabonner() {
  if (!FAbonne) return;
  // Cleared before the call, so a second call does nothing even if the first one threw. The
  // fan-out is looked up, not created: without one there is nothing to leave.
  FAbonne = false;
  if (RefPtr<TObjInvocateurMultipleInterface> invocateur =
          FBase->Invocateurs()->TrouverInvocateurService(INotifieurCSModificationDonneesRAMUTI::IID))
    invocateur->Desabonner(RefPtr<IInterface>(static_cast<INotifieurCSModificationDonneesRAMUTI*>(this)));
}

void TAbonneModificationEtatServeursUTI::SurModificationEtatServeurDonnees(uint32_t ANumeroServeurDonnees,
                                                                           TypeEtatServeur AEtat,
                                                                           const TBytes& AUtilisePar) {
  // The two handlers differ only in the table and article types; `AppliquerEtatServeur` holds the
  // rules for both.
  AppliquerEtatServeur<TXiServeurDonnees, TypeServeurDonnees>(FBase->ServeursDonnees(), ANumeroServeurDonnees, AEtat,
                                                              AUtilisePar);
}

void TAbonneModificationEtatServeursUTI::SurModificationEtatServeurSecondaire(uint32_t ANumeroServeurSecondaire,
                                                                             TypeEtatServeur AEtat,
                                                                             const TBytes& AUtilisePar) {
  AppliquerEtatServeur<TXiServeurSecondaire, TypeServeurSecondaire>(FBase->ServeursSecondaires(),
                                                                    ANumeroServeurSecondaire, AEtat, AUtilisePar);
}
