// The set of administered servers: every server tile of the console but the
// root one. It works in one of three modes, fixed when it is made:
// - one remote server (named on the command line), reached by TCP;
// - the list of remote servers, when that list is active: one entity per
//   entry, following the list's changes;
// - local servers (the default): one entity per server of the file of local
//   servers whose version is the console's; the announcement pipes make it
//   read the file again whenever a server starts.
// Every entity comes from the console's entity factory; the subscribers hear
// of each addition and removal. The console lock reads the set through
// `SourceVerrouillage()`. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "administration/discovery/I_AbonneListeServeursAdministresADistance.h"
#include "administration/discovery/I_ListeServeursAdministresADistance.h"
#include "administration/discovery/I_RechargementServeursAdministres.h"
#include "administration/discovery/PersistanceInfosServeursAdministres.h"
#include "administration/entities/ListeAbonnes.h"
#include "administration/lock/I_VerrouillageAdminAS.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "administration/publication/I_SuppressionServeursAdministres.h"
#include "application/services/TraitementDiffere.h"
#include "foundation/system/I_Attente.h"

class TGestionServeursAdministres;
class TGestionSignalementServeursAdministrables;
class TDomDocument;

NV_RESOURCESTRING(SConfirmationSuppressionServeurADistance,
                  u"Confirmez-vous la suppression de l'administration à distance de ce serveur ?");
NV_RESOURCESTRING(SExecutableCompatibleIntrouvable,
                  u"Impossible de trouver un exécutable compatible.\r\nVeuillez réinstaller l'applicatif");
NV_RESOURCESTRING(SPatienterDemarrageApplication, u"Veuillez patienter pendant le démarrage de l'application");

// How long a new local server is awaited, and the step of that wait.
inline constexpr int64_t kDelaiDemarrageNouveauServeurMs = 15000;
inline constexpr int64_t kPasAttenteNouveauServeurMs = 200;
// The identifier of the single server of the one-remote-server mode.
inline constexpr const char16_t* kIdentifiantServeurUniqueTcp = u"tcp";

// The command line's remote administration.
struct TypeInfosAdministrationADistance {
  bool Active_MonoServeur = false;
  String AdresseServeur;
  uint16_t PortServeur = 0;
};

struct IAbonneGestionServeursAdministres : IInterface {
  NV_IID("{B38AE181-9C17-42CB-8512-D0E6B95F010B}", IInterface);
  virtual void SurAjoutServeur(TGestionServeurAdministreSignale* AEntite) = 0;
  virtual void SurSuppressionServeur(TGestionServeurAdministreSignale* AEntite) = 0;
  virtual void SurChangementServeurActif(TEntiteAdministrable* AAncienne, TEntiteAdministrable* ANouvelle,
                                         bool ADeverrouiller) = 0;
};

struct IGestionServeursAdministres : IInterface {
  NV_IID("{1E412EBD-736D-4C8E-AC91-E9BFB625DFD4}", IInterface);
  // The subscribers, held without counting.
  virtual TListeAbonnes<IAbonneGestionServeursAdministres>& GetAbonnes() = 0;
  // In the order they were added.
  virtual std::vector<TGestionServeurAdministreSignale*> GetServeurs() = 0;
  virtual bool ContientServeur(StringView AIdentifiant) = 0;
  // None when unknown.
  virtual TGestionServeurAdministreSignale* GetServeur(StringView AIdentifiant) = 0;
  // Takes the root entity (owned) and fills the set.
  virtual void Initialiser(TEntiteAdministrable* AEntiteRacine) = 0;
  // Frees the root entity and every server, without notification.
  virtual void Vider() = 0;
  virtual void SupprimerServeur(TGestionServeurAdministreSignale* AEntite, bool AConfirmer) = 0;
  virtual bool AjoutServeurPossible() = 0;
  // A new local server; a new identifier when `AIdentifiant` is empty.
  virtual void AjouterServeur(const String& AIdentifiant) = 0;
  virtual String GetTitreMenuAjoutServeur() = 0;
  // The executable to install for a new server; empty when none fits.
  virtual String GetCheminExecutableServeur() = 0;
  // The entity's state (kEtatEteint when unknown).
  virtual uint8_t GetEtatServeur(StringView AIdentifiant) = 0;
  virtual TEntiteAdministrable* GetEntiteRacine() = 0;
  // Tells every subscriber (and the lock's) that the active entity changed.
  virtual void NotifierChangementServeurActif(TEntiteAdministrable* AAncienne, TEntiteAdministrable* ANouvelle,
                                              bool ADeverrouiller) = 0;
};

// The texts of the add action and of its confirmations.
struct TypeTextesAjoutServeur {
  String TitreMenuAjoutServeur;
  String MessageConfirmationAjoutServeur;
  String MessageConfirmationSuppressionServeurSansSWin;
  String MessageConfirmationSuppressionServeurAvecSWin;
};

// The set's subscriber on the list of remote servers (detached when the set goes).
class TAbonneListeServeursAdministresADistance
    : public TAvecInterfaces<TObjetInterfacable, IAbonneListeServeursAdministresADistance> {
  NV_CLASSE(TAbonneListeServeursAdministresADistance, TObjetInterfacable);

 public:
  explicit TAbonneListeServeursAdministresADistance(TGestionServeursAdministres* AServeurs)
      : TAvecInterfaces(true), FServeurs(AServeurs) {}
  void Detacher() { FServeurs = nullptr; }
  TGestionServeursAdministres* Serveurs() const { return FServeurs; }

  void SurAjoutServeurAdministreADistance(const String& AIdentifiant) override;
  void SurModificationServeurAdministreADistance(const String& AIdentifiant) override;
  void SurSuppressionServeurAdministreADistance(const String& AIdentifiant) override;

 private:
  TGestionServeursAdministres* FServeurs;  // not counted
};

// Adds a remote server of the list once the main loop runs; does nothing
// when the set is gone by then.
class TTraitementDiffereAjoutServeurADistance : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereAjoutServeurADistance, TTraitementDiffere);

 public:
  TTraitementDiffereAjoutServeurADistance(RefPtr<TAbonneListeServeursAdministresADistance> AAbonne,
                                          String AIdentifiant)
      : FAbonne(std::move(AAbonne)), FIdentifiant(std::move(AIdentifiant)) {}
  void Executer() override;

 private:
  RefPtr<TAbonneListeServeursAdministresADistance> FAbonne;
  String FIdentifiant;
};

// The set as the console lock reads it: its servers, its root entity, and
// its lock subscribers (told of additions, removals and the active entity).
class TSourceEntitesVerrouillageServeurs : public TAvecInterfaces<TObjetInterfacable, ISourceEntitesVerrouillage> {
  NV_CLASSE(TSourceEntitesVerrouillageServeurs, TObjetInterfacable);

 public:
  explicit TSourceEntitesVerrouillageServeurs(TGestionServeursAdministres* AServeurs)
      : TAvecInterfaces(true), FServeurs(AServeurs) {}
  void Detacher() { FServeurs = nullptr; }

  std::vector<RefPtr<IEntiteVerrouillable>> GetServeursSignales() override;
  RefPtr<IEntiteVerrouillable> GetEntiteRacine() override;
  void AjouterAbonne(IAbonneEntitesVerrouillage* AAbonne) override { FAbonnes.Abonner(AAbonne); }
  void RetirerAbonne(IAbonneEntitesVerrouillage* AAbonne) override { FAbonnes.Desabonner(AAbonne); }
  TListeAbonnes<IAbonneEntitesVerrouillage>& Abonnes() { return FAbonnes; }

 private:
  TGestionServeursAdministres* FServeurs;  // not counted
  TListeAbonnes<IAbonneEntitesVerrouillage> FAbonnes;
};

class TGestionServeursAdministres
    : public TAvecInterfaces<TObjetInterfacable, IGestionServeursAdministres, IRechargementServeursAdministres,
                             ISuppressionServeursAdministres> {
  NV_CLASSE(TGestionServeursAdministres, TObjetInterfacable);

 public:
  // `APrefixeTubes` and `AIntermediaire` go to the announcement pipes, and
  // `AIDComposant` names the folder of the file of local servers (both only
  // in the local mode). `AListeADistance` is always given, active or not.
  TGestionServeursAdministres(RefPtr<IInstanciateurGestionServeurAdministre> AInstanciateur,
                              StringView APrefixeTubes, int32_t ANombreMaximumServeurs,
                              TypeTextesAjoutServeur ATextes, TypeInfosAdministrationADistance AInfosADistance,
                              RefPtr<IListeServeursAdministresADistance> AListeADistance,
                              RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                              RefPtr<IInformationApplication> AInformationApplication, RefPtr<IAttente> AAttente,
                              RefPtr<IDossierSpecial> ADossierSpecial, StringView AIDComposant,
                              std::shared_ptr<TDomDocument> AIntermediaire);
  ~TGestionServeursAdministres() override;

  TListeAbonnes<IAbonneGestionServeursAdministres>& GetAbonnes() override { return FAbonnes; }
  std::vector<TGestionServeurAdministreSignale*> GetServeurs() override;
  bool ContientServeur(StringView AIdentifiant) override { return Indice(AIdentifiant) >= 0; }
  TGestionServeurAdministreSignale* GetServeur(StringView AIdentifiant) override;
  void Initialiser(TEntiteAdministrable* AEntiteRacine) override;
  void Vider() override;
  void SupprimerServeur(TGestionServeurAdministreSignale* AEntite, bool AConfirmer) override;
  bool AjoutServeurPossible() override;
  void AjouterServeur(const String& AIdentifiant) override;
  String GetTitreMenuAjoutServeur() override { return FTextes.TitreMenuAjoutServeur; }
  String GetCheminExecutableServeur() override;
  uint8_t GetEtatServeur(StringView AIdentifiant) override;
  TEntiteAdministrable* GetEntiteRacine() override { return FEntiteRacine; }

  // Reads the file of local servers again (local mode only).
  void Recharger(bool ASilencieux) override;

  // Tells the subscribers (and the lock's) that the active entity changed.
  void NotifierChangementServeurActif(TEntiteAdministrable* AAncienne, TEntiteAdministrable* ANouvelle,
                                      bool ADeverrouiller) override;
  // What the console lock reads.
  RefPtr<ISourceEntitesVerrouillage> SourceVerrouillage() const;

  // Adds a remote server: whether an entity was added (see the class comment).
  bool AjouterServeurADistance(const String& AAdresse, uint16_t APort, const String& AIdentifiant,
                               const String& ANom, const String& ADescription, bool AAfficherErreurs);
  // The list of remote servers changed a name or a description, or deleted an entry.
  void ModifierServeurADistance(const String& AIdentifiant);
  void RetirerServeurADistance(const String& AIdentifiant);

  const RefPtr<IGestionTraitementDiffere>& GestionTraitementDiffere() const { return FGestionTraitementDiffere; }
  const RefPtr<IListeServeursAdministresADistance>& ListeADistance() const { return FListeADistance; }
  bool ModeLocal() const { return static_cast<bool>(FPersistance); }
  TPersistanceInfosServeursAdministres* Persistance() const { return FPersistance.get(); }
  TGestionSignalementServeursAdministrables* GestionSignalement() const { return FGestionSignalement.get(); }
  // The console's own executable, against which the server executables are
  // chosen (the running program by default).
  void SetCheminExecutableConsole(String AChemin) { FCheminExecutableConsole = std::move(AChemin); }

 private:
  int32_t Indice(StringView AIdentifiant) const;
  // Removes the entity from the set and frees it (after the notifications).
  void Retirer(TGestionServeurAdministreSignale* AEntite);
  void NotifierAjout(TGestionServeurAdministreSignale* AEntite);
  void NotifierSuppression(TGestionServeurAdministreSignale* AEntite);
  void SupprimerServeurLocal(TGestionServeurAdministreSignale* AEntite, bool AConfirmer);
  void SupprimerServeurADistance(TGestionServeurAdministreSignale* AEntite, bool AConfirmer);
  bool VersionDeLaConsole(const TypeVersion& AVersion);

  RefPtr<IInstanciateurGestionServeurAdministre> FInstanciateur;
  int32_t FNombreMaximumServeurs;
  TypeTextesAjoutServeur FTextes;
  TypeInfosAdministrationADistance FInfosADistance;
  RefPtr<IListeServeursAdministresADistance> FListeADistance;
  RefPtr<IGestionTraitementDiffere> FGestionTraitementDiffere;
  RefPtr<IInformationApplication> FInformationApplication;
  RefPtr<IAttente> FAttente;
  RefPtr<IDossierSpecial> FDossierSpecial;
  std::unique_ptr<TPersistanceInfosServeursAdministres> FPersistance;
  // The entities by identifier, in the order they were added; owned.
  std::vector<std::pair<String, TGestionServeurAdministreSignale*>> FServeurs;
  TEntiteAdministrable* FEntiteRacine = nullptr;  // owned
  TListeAbonnes<IAbonneGestionServeursAdministres> FAbonnes;
  RefPtr<TGestionSignalementServeursAdministrables> FGestionSignalement;
  RefPtr<TAbonneListeServeursAdministresADistance> FAbonneListe;
  RefPtr<TSourceEntitesVerrouillageServeurs> FSourceVerrouillage;
  String FCheminExecutableConsole;
};
