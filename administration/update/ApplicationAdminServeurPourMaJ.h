// The update run (the switch "maj"): the console opens no window; it
// connects to every server this workstation administers remotely, learns
// from each compatible one (same code name, product, first two version
// numbers and country, of the kind given) which version it runs, keeps the
// highest, and when it is newer than its own asks the local update service
// to download and install it. Then it ends. What it does goes to the trace
// "TracesMaJ" (file "MisesAJour.traces" in "Journaux/TracesMaj" of the data
// folder), written only with the switch "traces".
//
// A server that never answers counts, once its wait is over, as one that
// sent no version: every server is awaited `kDelaiMaxReponseServeurMaj`
// (30 s) at most from its start, so the run always ends.
//
// Main thread only: servers' notices arrive in the main thread and each
// version is handled as a deferred treatment.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "administration/discovery/I_ListeServeursAdministresADistance.h"
#include "application/information/I_InformationApplication.h"
#include "application/information/Version.h"
#include "application/objects/ApplicationNorvane.h"
#include "application/services/TraitementDiffere.h"
#include "communication/channels/I_PointDAttacheCanauxCommunication.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/interlocutors/I_ServiceCommunication.h"
#include "foundation/system/I_Attente.h"

class TTraceSimple;
class TApplicationAdminServeurPourMaJ;

inline constexpr int64_t kDelaiMaxReponseServeurMaj = 30000;
inline constexpr const char16_t* kNomTraceMaj = u"TracesMaJ";

// How a remote server is reached: by default its address and port resolved
// to IPv4 stream addresses, a socket client on them.
using TypeFabriquePointDAttacheMaj =
    std::function<RefPtr<IPointDAttacheCanauxCommunication>(const TypeServeurAdministreADistance& AServeur)>;
RefPtr<IPointDAttacheCanauxCommunication> PointDAttacheSocketServeurMaj(const TypeServeurAdministreADistance& AServeur);

// The connection to one remote server, until it signalled its version.
class TGestionConnexionServeurAdministre {
 public:
  TGestionConnexionServeurAdministre(const TypeServeurAdministreADistance& AServeurAdministreADistance,
                                     TypeGenreApplicationNorvane AGenreServeurCompatible,
                                     TApplicationAdminServeurPourMaJ* AApplicationAdminServeurPourMaJ,
                                     RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                                     RefPtr<IInformationApplication> AInformationApplication, RefPtr<IAttente> AAttente,
                                     std::shared_ptr<TDomDocument> ADocumentDescription);
  TGestionConnexionServeurAdministre(const TGestionConnexionServeurAdministre&) = delete;
  TGestionConnexionServeurAdministre& operator=(const TGestionConnexionServeurAdministre&) = delete;
  ~TGestionConnexionServeurAdministre();

  // Sets the connection up and starts its thread; false on any error.
  bool Demarrer(const TypeFabriquePointDAttacheMaj& AFabrique);
  // The peer's identity: its version when compatible, else an empty one.
  void NotifierConnexion(IInformationApplication* AInfoApp);
  void NotifierErreur();
  // Once only: the version goes to the run as a deferred treatment.
  void SignalerVersion(const TypeVersion& AVersion);
  bool VersionSignalee() const { return FVersionSignalee; }
  const TypeServeurAdministreADistance& Serveur() const { return FServeurAdministreADistance; }

 private:
  TypeServeurAdministreADistance FServeurAdministreADistance;
  RefPtr<IConnecteurServiceCommunication> FConnecteur;
  RefPtr<IInterlocuteur> FInterlocuteurLocal;
  RefPtr<IInterface> FAbonneInterlocuteur;
  TApplicationAdminServeurPourMaJ* FApplicationAdminServeurPourMaJ;
  RefPtr<IGestionTraitementDiffere> FGestionTraitementDiffere;
  RefPtr<IInformationApplication> FInformationApplication;
  RefPtr<IInformationApplication> FInfoAppServeurCompatible;
  RefPtr<IAttente> FAttente;
  std::shared_ptr<TDomDocument> FDocumentDescription;
  bool FVersionSignalee = false;
};

class TApplicationAdminServeurPourMaJ : public TApplicationNorvaneVcl {
 public:
  TApplicationAdminServeurPourMaJ(IInformationApplication* AInformationApplication,
                                  TypeGenreApplicationNorvane AApplicationCompatible);
  ~TApplicationAdminServeurPourMaJ() override;

  // One version received (a deferred treatment runs it).
  void ReceptionVersion(TGestionConnexionServeurAdministre* AConnexion, const TypeVersion& AVersion);

  // What a test may change: how servers are reached, how long each is awaited.
  void SetFabriquePointDAttache(TypeFabriquePointDAttacheMaj AFabrique) { FFabriquePointDAttache = std::move(AFabrique); }
  void SetDelaiMaxReponseServeur(int64_t ADelaiMs) { FDelaiMaxReponseServeur = ADelaiMs; }
  const TypeVersion& MeilleureVersion() const { return FMeilleureVersion; }
  size_t NombreConnexionsAttendues() const { return FListeConnexionServeurAdministre.size(); }
  bool Attendue(const TGestionConnexionServeurAdministre* AConnexion) const;

 protected:
  void Initialiser() override;
  void AvantBouclePrincipale() override;
  void ApresBouclePrincipale() override;
  void Finaliser() override;

 private:
  void Tracer(const String& ATexte);
  void Terminer();

  TypeGenreApplicationNorvane FApplicationCompatible;
  std::vector<std::unique_ptr<TGestionConnexionServeurAdministre>> FListeConnexionServeurAdministre;
  TypeVersion FMeilleureVersion;
  TypeVersion FVersionActuelle;
  std::unique_ptr<TTraceSimple> FTrace;
  TypeFabriquePointDAttacheMaj FFabriquePointDAttache = PointDAttacheSocketServeurMaj;
  int64_t FDelaiMaxReponseServeur = kDelaiMaxReponseServeurMaj;
  RefPtr<IGestionTraitementDiffere> FGestionTraitementDiffere;
};
