// The console's instantiator of its copy of the controller's user base: each
// `Instancier` builds a `TBaseXiUTI` and its user-base file (product
// PNV_TS, version 8.0.12.0), with the player of the controller's
// modification commands and the subscriber of the controller's
// notifications of server states; a product adds its own objects (initial-
// article managers...) through the callback. Closing the base tells the
// controller, when it offers the service.
//
// `TAbonneModificationEtatServeursUTI` applies a notified state: the
// server's state and the 16 bytes of its user's GUID (any other length is
// refused and changes nothing).
#pragma once

#include <cstdint>
#include <functional>

#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "userbase/persistence/ImplInstanciateurBaseUTI.h"
#include "userbase/services/I_NotifieurCSModificationDonneesRAMUTI.h"

class TBaseXiUTI;
class TNetBaseUTI;

NV_RESOURCESTRING(SLongueurUtiliseParIncorrecte,
                  u"Etat de serveur ignoré : l'identifiant de son utilisateur a %d octets au lieu de 16");

// Relays to the base's fan-outs what the controller sends for it: the
// modification commands (INotifieurCSCommandesModifications) and the
// servers' states (INotifieurCSModificationDonneesRAMUTI), as the fan-outs
// `AInvocateurs` gives (those the proxies of the console's peer of the
// controller feed) deliver them. Undone when the base goes; a second call
// for the base replaces the first.
using TFournisseurInvocateursNotifications =
    std::function<RefPtr<TObjInvocateurMultipleInterface>(const RefPtr<IInfoServiceInvocable>&)>;
void RelierNotificationsControleurBaseUTI(TBaseXi* ABase, const TFournisseurInvocateursNotifications& AInvocateurs);
// The same, from the peer's own fan-outs (a peer whose proxies feed no other's).
void RelierNotificationsControleurBaseUTI(TBaseXi* ABase, RefPtr<IInterlocuteur> APair);

using TProcAjoutObjetsSpecifiques = std::function<void(TBaseXiUTI*, TNetBaseUTI*)>;

class TInstanciateurBaseUTIClient : public TInstanciateurBaseUTI {
  NV_CLASSE(TInstanciateurBaseUTIClient, TInstanciateurBaseUTI);

 public:
  TInstanciateurBaseUTIClient(RefPtr<IInterface> AMemorisationJeton, RefPtr<IInterface> ASecondObjet,
                              RefPtr<ICibleNotificationsInstanciateur> ACibleNotifications,
                              RefPtr<IAccesseurLectureSessionCourante> AAccesseurSessionCourante,
                              RefPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession,
                              RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchangeSecret,
                              uint8_t AGenreBase, RefPtr<IInformationApplication> AInformationApplication,
                              uint8_t AOptions, RefPtr<IFournisseurInterlocuteur> AFournisseurInterlocuteur,
                              int32_t AFonctionInterlocuteur, TProcAjoutObjetsSpecifiques AAjoutObjetsSpecifiques = {});

  void Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) override;
  // For a loaded copy, the controller told (SignalerFermeture) when it offers the service; then the closing.
  void SurFermetureBase(TNetBase* ANetBase, bool AFlag) override;
  bool GetInterlocuteurApplication(RefPtr<IInterlocuteur>& AInterlocuteur) override;

  uint8_t Options() const { return FOptions; }

 private:
  uint8_t FOptions;
  RefPtr<IFournisseurInterlocuteur> FFournisseurInterlocuteur;
  int32_t FFonctionInterlocuteur;
  TProcAjoutObjetsSpecifiques FAjoutObjetsSpecifiques;
};

class TAbonneModificationEtatServeursUTI
    : public TAvecInterfaces<TObjetInterfacable, INotifieurCSModificationDonneesRAMUTI> {
  NV_CLASSE(TAbonneModificationEtatServeursUTI, TObjetInterfacable);

 public:
  explicit TAbonneModificationEtatServeursUTI(TBaseXiUTI* ABase);
  ~TAbonneModificationEtatServeursUTI() override;
  // Held by the base (freed with it) and subscribed to its fan-out.
  void ApresConstruction() override;

  void SurModificationEtatServeurDonnees(uint32_t ANumeroServeurDonnees, TypeEtatServeur AEtat,
                                         const TBytes& AUtilisePar) override;
  void SurModificationEtatServeurSecondaire(uint32_t ANumeroServeurSecondaire, TypeEtatServeur AEtat,
                                            const TBytes& AUtilisePar) override;
  void Desabonner();

 private:
  TBaseXiUTI* FBase;
  bool FAbonne = false;
};
