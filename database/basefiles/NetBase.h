// The persistent base: the persistent side of one in-memory base (`TBaseXi`).
// It binds the base to one base file (FichierNetBase.h), keeps the registry
// of its persistent blocks (`TCustomNetDonnee`, one per table and data block,
// created for the version of the data), fans its events out to subscribers,
// keeps the version of the data and a 32-bit set of states, and publishes the
// base on its interlocutors.
//
// What one kind of base has of its own comes from its personalisation
// (`IPersonnalisationNetBase`, InstanciateurBase.h: the serialisation
// context, the file, the formatter classes, the work session...) and from
// derived classes, which create their blocks in `CreerNetDonnees`.
//
// Life: `NewObject<TMaNetBase>(...)` builds it (the construction steps run
// once the object is whole, so that derived classes' overrides take part);
// its owner ends it with `Liberer`, which runs the destruction sequence (the
// publication withdrawn, the work session, blocks and file released,
// `evt_DestructionBase` fired, the base detached) and frees it. Blocks and
// the work session hold the object while they live: it is never freed by
// reference counting. Everything runs in the thread that owns the base.
//
// States (`GetEtats`, bit n for state n; constants below): including a state
// already in, or excluding one that is out, does nothing; otherwise every
// persistent table is told, before the set changes for an inclusion and after
// it for an exclusion.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "database/bases/BaseXi.h"
#include "database/basefiles/RapportVerificationFinLecture.h"
#include "database/persistence/I_NetBase.h"
#include "platform/core/Delegate.h"
#include "platform/core/Guid.h"
#include "serialisation/formatters/ContexteSerialisation.h"

class TCustomNetDonnee;
class TDictionnaireConvertisseurs;
class TLectureEcritureCommandesModifications;
class TNetBase;
class TNetXi;
struct IListeNetFormatterClass;
struct INetFormatter;
struct ISessionDeTravail;

NV_RESOURCESTRING(SRetrogradationImpossible, u"Impossible de rétrograder une base ZIR en base Client");
NV_RESOURCESTRING(SPersonnalisationAbsente, u"Aucune personnalisation pour la base");

// The events of a persistent base, fired to every `TEvenementNetBase` subscriber.
NV_ENUM(TypeEvenementNetBase, evt_NomBaseChange, evt_ChargementBaseChange, evt_AvantLectureDonnees,
        evt_FinLectureParametresBase, evt_FinLectureDonnees, evt_FinLectureBase, evt_FinLectureParametresUtilisateurs,
        evt_DebutEnregistrerSous, evt_FinEnregistrerSous, evt_DebutEnregistrerParametresUtilisateur,
        evt_DebutEnregistrer, evt_FinEnregistrer, evt_AvantEcritureBase, evt_AvantFermetureBase,
        evt_ApresFermetureBase, evt_DestructionBase, evt_GestionProxiesSurOuvertureBase, evt_ReussiteEcritureBase,
        evt_EchecEcritureBase, evt_ChangementIdentifiantBase, evt_InitialisationParametresUtilisateurs);
using TEvenementNetBase = TDelegate<void(TNetBase*, TypeEvenementNetBase)>;

// How a base file is opened; each mode is an access kind of the file (GenreAccesModeOuverture).
NV_ENUM(TypeModeOuvertureFichier, GOF_Aucun, GOF_LectureSeule, GOF_LectureSeuleExclusive, GOF_LectureEcriture,
        GOF_LectureEcritureExclusive);
// 0 read, others may read; 1 read, others may read and write; 2 read and
// write, others may read; 3 read and write, exclusive. GOF_Aucun: 2.
int32_t GenreAccesModeOuverture(TypeModeOuvertureFichier AMode);

// States of a persistent base (bit numbers of GetEtats).
inline constexpr int32_t kEtatNetBaseLecture = kEtatNetBaseLectureFichier;  // 0: read in progress
inline constexpr int32_t kEtatNetBaseEcriture = 1;                 // a write in progress
inline constexpr int32_t kEtatNetBaseCreationNouvelle = 2;         // opening may create a missing file
inline constexpr int32_t kEtatNetBaseConversionForcee = 3;         // patches from level 1
inline constexpr int32_t kEtatNetBaseEnvoiPartiel = 5;             // the file's partial sending
inline constexpr int32_t kEtatNetBaseCreationAutorisee = 6;        // opening may create a missing file
inline constexpr int32_t kEtatNetBaseLectureFlux = 7;              // reading from a stream
inline constexpr int32_t kEtatNetBaseLectureFluxComplete = 8;      // a full stream read
inline constexpr int32_t kEtatNetBaseRelectureReparation = 9;      // re-read of a repair
inline constexpr int32_t kEtatNetBaseEcritureFlux = 10;            // written into a stream, as a client copy
inline constexpr int32_t kEtatNetBaseLectureFichiers = 11;         // files being read
inline constexpr int32_t kEtatNetBaseEcritureFichier = 12;         // the file itself being written
inline constexpr int32_t kEtatNetBaseChargee = 13;                 // loaded
inline constexpr int32_t kEtatNetBaseCommandesNonEcrites = 14;     // journalled commands not yet written
inline constexpr int32_t kEtatNetBaseProductionCommandes = 24;     // a remote copy produces commands

// The base's state as a base engine sees it: a direct writer of commands, and
// whether commands are diffused.
struct IEcrivainDirectCommandesModifications : IInterface {
  NV_IID("{7533496F-1DB9-4BDC-858C-CF4D7F11A6EC}", IInterface);
  virtual void EcrireCommandes(std::span<const TypeCommandeSerialisee> ACommandes) = 0;
};

struct INotifiantCommandesModifications : IInterface {
  NV_IID("{3CF37C65-55BA-46FD-805B-447E63352634}", IInterface);
  virtual void NotifierCommandes(std::span<const TypeCommandeSerialisee> ACommandes, const GUID& AIdSource) = 0;
};

// Told when the diffusion of commands is switched on, and after each write of
// the file while it is on.
struct IObservateurDiffusionCommandes : IInterface {
  NV_IID("{A1EF4AF1-CAE4-4D11-A839-0516C0CFF778}", IInterface);
  virtual void SurDiffusionCommandes(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) = 0;
};

struct IControleBase : IInterface {
  NV_IID("{9A27AF2B-8F0B-43E6-B022-CB7C6528C717}", IInterface);
  virtual bool GetAvecEcrivainDirect() = 0;
  virtual void AffecterEcrivainDirect(IEcrivainDirectCommandesModifications* AEcrivain,
                                      INotifiantCommandesModifications* ANotifiant) = 0;
  virtual bool GetDiffusionCommandes() = 0;
  // Switching it on tells the diffusion observer at once, with the two values.
  virtual void SetDiffusionCommandes(bool AValeur, int32_t AValeur1, int32_t AValeur2) = 0;
};

// A check run after a read, respectively before a write: raises
// EExceptionControlePostLecture (EExceptionControlePreEcriture) to refuse.
struct IControleurPostLecture : IInterface {
  NV_IID("{57EEEA7D-E03C-4B2B-8D16-0F19A3A78869}", IInterface);
  virtual void Controler(TNetBase* ANetBase) = 0;
};
struct IControleurPreEcriture : IInterface {
  NV_IID("{7557B66B-43AD-4133-B34C-740BC3FC287A}", IInterface);
  virtual void Controler(TNetBase* ANetBase) = 0;
};

// Puts a prepared in-memory stream in place of the file's stream for the
// time of a read (FournisseursFluxLecture.h).
struct IFournisseurFluxLecture : IInterface {
  NV_IID("{2242C350-66DE-4668-BE3B-745BDA17BE5E}", IInterface);
  virtual void PreparerFichier(IFichierNetBase* AFichier) = 0;
  virtual void RestaurerFichier(IFichierNetBase* AFichier) = 0;
};

// What is particular to one kind of base; implemented by the base
// instantiators (InstanciateurBase.h), which say when each is called.
struct IPersonnalisationNetBase : IInterface {
  NV_IID("{2178859E-4B63-439C-B20C-5DAA9E0BC766}", IInterface);
  virtual RefPtr<IContexteSerialisation> CreerContexteSerialisation(TNetBase* ANetBase) = 0;
  virtual RefPtr<IFichierNetBase> CreerFichier(TNetBase* ANetBase) = 0;
  virtual void ModesOuvertureFichier(std::vector<TypeModeOuvertureFichier>& AModes) = 0;
  virtual RefPtr<ISessionDeTravail> CreerSessionDeTravail(TGestionnaireInvocateursMultiples* AInvocateurs,
                                                          TNetBase* ANetBase, IControleBase* AControle) = 0;
  virtual RefPtr<IInterface> CreerCorrecteurPatchs(TNetBase* ANetBase) = 0;
  virtual void DetacherBase(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) = 0;
  virtual void SurOuvertureBase(TNetBase* ANetBase) = 0;
  virtual void SurFermetureBase(TNetBase* ANetBase, bool AFlag) = 0;
  virtual void SurFinUtilisation(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) = 0;
  virtual RefPtr<IListeNetFormatterClass> CreerListeFormatterClass() = 0;
  virtual RefPtr<IVerificationFinLecture> FournirRapportVerification(TBaseXi* ABaseXi) = 0;
  virtual bool AutoriseOperation(int32_t AOperation) = 0;
  virtual void SurAvantFermeture(TNetBase* ANetBase) = 0;
  virtual RefPtr<IObservateurEcritureFichierNetBase> CreerObservateurEcriture() = 0;
  virtual void SurVerrouillageMAJ(TNetBase* ANetBase) = 0;
};

// What a block's virtual constructor receives (`CreerNetDonnee`).
struct TypeCreationNetDonnee {
  TNetBase* NetBase = nullptr;
  TBaseXi* BaseXi = nullptr;
  TXiClientServeur_* Table = nullptr;
  ISessionDeTravail* Session = nullptr;
  TypeVersion VersionMinimale;
  RefPtr<IChiffreurBase> Chiffreur;
};
// A block class: its virtual constructor (the block made whole, NewObject).
using TClasseNetDonnee = std::function<TCustomNetDonnee*(const TypeCreationNetDonnee&)>;

class TNetBase
    : public TAvecInterfaces<TObjetInterfacable, IInfosNetBase, IControleBase, ISignalModificationNetBase> {
  NV_CLASSE(TNetBase, TObjetInterfacable);

 public:
  // Options: bit 0 keeps no personalisation and never publishes; bit 1 keeps
  // the identifier through a conversion. `AGenre`: 0 for a base held here,
  // another value for a remote copy.
  static constexpr int32_t kOptionSansPersonnalisation = 1;
  static constexpr int32_t kOptionIdentifiantConserve = 2;

  TNetBase(int32_t AGenre, TBaseXi* ABase, int32_t AOptions, RefPtr<IPersonnalisationNetBase> APersonnalisation,
           RefPtr<IInformationApplication> AInformationApplication);
  ~TNetBase() override;
  // The construction steps (see the top of this file).
  void ApresConstruction() override;
  // The destruction sequence, then Free.
  void Liberer();

  // ---- IInfosNetBase

  RefPtr<IInformationApplication> GetInformationApplication() override { return FInformationApplication; }
  TypeProduitNorvane GetProduitEcrivain() override { return FProduitEcrivain; }
  TypeVersion GetVersionLue() override { return FVersionLue; }
  TypeVersion GetVersion() override { return FVersion; }
  TypeVersion GetVersionLogiciel() override;
  int32_t GetEtats() override { return static_cast<int32_t>(FEtats); }
  int32_t GetOptions() override { return FOptions; }
  void InclureEtat(int32_t AEtat) override;
  bool ExclureEtat(int32_t AEtat) override;
  int32_t GetGenreCopieDistante() override { return FGenreCopieDistante; }
  bool AvecArticlesInitiauxTablesAbsentes() override;
  bool GetIndicateurEntete0() override { return FFlagsEntete & 1u; }
  bool GetIndicateurEntete1() override { return FFlagsEntete & 2u; }
  void SetIndicateurEntete0(bool AValeur) override { DefinirBitEntete(0, AValeur); }
  void SetIndicateurEntete1(bool AValeur) override { DefinirBitEntete(1, AValeur); }

  // ---- IControleBase

  bool GetAvecEcrivainDirect() override { return FAvecEcrivainDirect; }
  void AffecterEcrivainDirect(IEcrivainDirectCommandesModifications* AEcrivain,
                              INotifiantCommandesModifications* ANotifiant) override;
  bool GetDiffusionCommandes() override { return FDiffusionCommandes; }
  void SetDiffusionCommandes(bool AValeur, int32_t AValeur1, int32_t AValeur2) override;

  // ---- ISignalModificationNetBase: a local change waits for the next flush.

  void SignalerModification() override { FFlushEnAttente = true; }

  // ---- Virtual operations (derived bases give theirs)

  virtual bool EstChargee() { return EtatInclus(kEtatNetBaseChargee); }
  // Keeps the base, then publishes it.
  virtual void SetBaseXi(TBaseXi* ABase);
  virtual RefPtr<IResultat> VerifierAvantLecture() { return nullptr; }
  virtual RefPtr<IResultat> VerifierApresLecture(IProgression*) { return nullptr; }
  virtual void SurFinLecture() {}
  virtual void CrochetLibre() {}
  // Derived bases create their blocks here (CreerNetDonnee); this one only the parameters'.
  virtual void CreerNetDonnees() { CreerNetDonneesParametres(); }
  virtual void CreerNetDonneesParametres() {}
  // Called with evt_FinLectureBase after reads and creations and with
  // evt_AvantEcritureBase before writes; nothing here.
  virtual RefPtr<IResultat> ControlerEvenement(TypeEvenementNetBase) { return nullptr; }
  virtual void SurCreationBase() {}
  virtual std::vector<String> GetNomsDonneesSupplementaires() { return {}; }
  virtual bool AvecParametresUtilisateurs(bool) { return false; }
  virtual void AvantEcriture(bool) {}
  virtual bool AccepterCommandesSurConversion() { return false; }
  virtual bool ApresOuvertureFichiers() { return true; }
  virtual bool ApresLecture(const TypeVersion&, bool, IProgression*) { return true; }
  // The user parameters are saved first when asked (failures ignored); then FermerBase.
  virtual void Fermer(bool AEnregistrerParametres, uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur,
                      uint8_t AGenreClient, IProgression* AProgression);
  virtual void SurEchecOuverture() {}
  // See the top of the unit: converters, the blocks of a new version, the identifier.
  virtual void SetVersion(const TypeVersion& AVersion, bool ALecture);
  virtual TCustomNetDonnee* CreerNetDonnee(const TClasseNetDonnee& AClasse, TClassXiCS ATableClasse,
                                           const TypeVersion& AVersionMinimale);
  // Run before every open or creation: the base emptied, the personalisation's
  // reset, release and preparation (see InstanciateurBase.h).
  virtual void Initialiser();
  // The personalisation's end of use (with the two values) and release; state
  // 13 out, the in-memory base told it is not loaded, evt_ChargementBaseChange,
  // the name cleared (the file untouched).
  virtual void SurFermeture(int32_t AValeur1, int32_t AValeur2);
  // Bases that keep parameters per user save them here (Fermer calls it when
  // AvecParametresUtilisateurs answers true); a base without any has nothing to save.
  virtual void EnregistrerParametresUtilisateurs(uint8_t, int32_t, uint8_t, IProgression*) {}
  virtual RefPtr<IResultat> InitialiserInfosUtilisateur() { return nullptr; }
  // A base held here never stops producing commands; a remote copy does, unless state 24 is in.
  virtual bool SansProductionCommandes();
  virtual bool TransactionEnCours() { return false; }
  // The access kind with which the file is opened again (the last open mode's).
  virtual int32_t GenreAccesReouverture() { return GenreAccesModeOuverture(FDernierModeOuverture); }

  // ---- Naming and identifier

  // The name made absolute; the file takes it (false, with the old name kept
  // and no event, when it refuses). evt_NomBaseChange when it changed.
  bool SetNomBase(const String& ANom, bool ASansFichier);
  const String& GetNomBase() const { return FNomBase; }
  // Empty while the base is written into a stream (state 10).
  String GetIdentifiantBase();
  void SetIdentifiantBase(const String& AIdentifiant);
  // A new GUID as text; evt_ChangementIdentifiantBase.
  void NouvelIdentifiantBase();

  // ---- Publication and interlocutors

  void SetInterlocuteur(IInterlocuteur* AInterlocuteur);
  void SetInterlocuteurPublication(IInterlocuteur* AInterlocuteur);
  const RefPtr<IInterlocuteur>& GetInterlocuteur() const { return FInterlocuteur; }
  const RefPtr<IInterlocuteur>& GetInterlocuteurPublication() const { return FInterlocuteurPublication; }
  // Gives the in-memory base the interlocutor to use (see the top of this file).
  void PublierBase();
  // The interlocutor the last publication gave the in-memory base.
  const RefPtr<IInterlocuteur>& InterlocuteurPublie() const { return FInterlocuteurPublie; }
  void DebutSimulation();
  void FinSimulation();
  bool EstPubliee() const { return FPubliee; }
  void SetPubliee(bool AValeur) { FPubliee = AValeur; }

  // ---- Blocks

  // Stores the block under its name (the registry owns it; an earlier one of
  // that name goes), lists it among the persistent tables when it is a
  // TNetXi, and attaches it to the file.
  void EnregistrerNetDonnee(TCustomNetDonnee* ADonnee);
  // Under the name, or while a file is read under the name its formatter gives it.
  TCustomNetDonnee* GetNetDonnee(const String& ANom);
  int32_t GetNombreNetDonnees() const { return static_cast<int32_t>(FRegistre.size()); }
  // The persistent tables, in registration order.
  const std::vector<TNetXi*>& GetNetXi() const { return FNetXi; }
  // Forgets the tables and frees the blocks.
  void ViderNetDonnees();

  // ---- Closing

  // evt_AvantFermetureBase, SurFermeture, evt_ApresFermetureBase, then every table reset.
  void FermerBase();
  // Runs a copy of the post-read controllers in order.
  void ExecuterControleursPostLecture();
  void AjouterControleurPostLecture(IControleurPostLecture* AControleur);
  void AjouterControleurPreEcriture(IControleurPreEcriture* AControleur);
  const std::vector<RefPtr<IControleurPreEcriture>>& ControleursPreEcriture() const { return FControleursPreEcriture; }

  // ---- Commands and updates

  void VerrouillerModifications();
  void DeverrouillerModifications();
  TLectureEcritureCommandesModifications* LectureEcritureCommandes() const { return FLectureEcritureCommandes.get(); }

  // ---- Targets of command notifications (kept sorted)

  bool ChercherCible(const GUID& AId, int32_t& APosition);
  bool CibleAutorisee(const GUID& AId);
  void SupprimerCible(const GUID& AId);
  void AjouterCible(const GUID& AId);
  const std::vector<GUID>& Cibles() const { return FCibles; }

  // ---- What the file and its formatter read and write

  TypeProduitNorvane GetProduit();
  TypeGenreApplicationNorvane GetGenreApplication();
  TypePaysDistribution GetPaysDistribution();
  RefPtr<IGestionSecretChiffrementSymetrique> GetGestionSecret();
  void SetGestionSecret(IGestionSecretChiffrementSymetrique* AGestion);
  const RefPtr<IChiffreurBase>& GetChiffreurBase() const { return FChiffreurBase; }
  const RefPtr<IFichierNetBase>& GetFichierNetBase() const { return FFichier; }
  void SetProduitEcrivain(TypeProduitNorvane AProduit) { FProduitEcrivain = AProduit; }
  TypePaysDistribution GetPaysDistributionEcrivain() const { return FPaysDistributionEcrivain; }
  void SetPaysDistributionEcrivain(TypePaysDistribution APays) { FPaysDistributionEcrivain = APays; }
  TypeProduitNorvane GetProduitFichier() const { return FProduitFichier; }
  void SetProduitFichier(TypeProduitNorvane AProduit) { FProduitFichier = AProduit; }
  uint32_t GetFlagsEntete() const { return FFlagsEntete; }
  void SetFlagsEntete(uint32_t AFlags) { FFlagsEntete = AFlags; }
  // Set by the file while it reads, cleared after.
  void SetFormateurLecture(INetFormatter* AFormateur);
  INetFormatter* GetFormateurLecture() const { return FFormateurLecture.get(); }
  // Raises "Impossible de rétrograder une base ZIR en base Client" when both header indicators are off.
  void VerifierRetrogradation();
  // States 7 in and 8 out.
  bool EnLectureFluxPartielle() { return EtatInclus(kEtatNetBaseLectureFlux) && !EtatInclus(kEtatNetBaseLectureFluxComplete); }
  bool EtatInclus(int32_t AEtat) const { return AEtat >= 0 && AEtat < 32 && (FEtats & (1u << AEtat)); }

  // ---- Events

  RefPtr<TObjInvocateurMultiplePtrMethode<void(TNetBase*, TypeEvenementNetBase)>> GetInvocateurEvenementNetBase();
  TGestionnaireInvocateursMultiples* GetGestionnaireEvenements() const { return FEvenements.get(); }
  void Signaler(TypeEvenementNetBase AEvenement);

  // ---- The rest

  TBaseXi* GetBaseXi() const { return FBaseXi; }
  const RefPtr<IPersonnalisationNetBase>& GetPersonnalisation() const { return FPersonnalisation; }
  const RefPtr<IListeNetFormatterClass>& GetListeFormatterClass() const { return FListeFormatterClass; }
  const RefPtr<IContexteSerialisation>& GetContexteSerialisation() const { return FContexteSerialisation; }
  const RefPtr<ISessionDeTravail>& GetSessionDeTravail() const { return FSessionDeTravail; }
  TDictionnaireConvertisseurs* GetConvertisseurs() const { return FConvertisseurs.get(); }
  void SetObservateurDiffusion(IObservateurDiffusionCommandes* AObservateur) { FObservateurDiffusion = AObservateur; }
  TypeModeOuvertureFichier GetDernierModeOuverture() const { return FDernierModeOuverture; }
  void SetDernierModeOuverture(TypeModeOuvertureFichier AMode) { FDernierModeOuverture = AMode; }
  bool FlushEnAttente() const { return FFlushEnAttente; }
  // The verification object of the last read (personalisation's), and the
  // end-of-read report it gives (RapportVerificationFinLecture.h).
  void CreerRapportVerification();
  const RefPtr<IVerificationFinLecture>& GetVerification() const { return FVerification; }

 protected:
  // Forgets the blocks and re-creates those of the data version.
  void ReinitialiserNetDonnees();

 private:
  void DefinirBitEntete(int32_t ABit, bool AValeur);
  // The destruction sequence (idempotent).
  void Demanteler();
  void AbonnerFiltre(IInterlocuteur* AInterlocuteur, bool AAbonner);
  void LibererNetDonnee(TCustomNetDonnee* ADonnee);

  std::vector<GUID> FCibles;
  RefPtr<IInterface> FFiltre;
  std::unique_ptr<TGestionnaireInvocateursMultiples> FEvenements;
  bool FFlushEnAttente = false;
  RefPtr<IVerificationFinLecture> FVerification;
  RefPtr<IFichierNetBase> FFichier;
  RefPtr<ISessionDeTravail> FSessionDeTravail;
  bool FAvecEcrivainDirect = false;
  bool FDiffusionCommandes = false;
  RefPtr<IObservateurDiffusionCommandes> FObservateurDiffusion;
  RefPtr<IContexteSerialisation> FContexteSerialisation;
  std::unique_ptr<TLectureEcritureCommandesModifications> FLectureEcritureCommandes;
  RefPtr<IInformationApplication> FInformationApplication;
  uint32_t FEtats = 0;
  int32_t FOptions;
  String FIdentifiantBase;
  uint32_t FFlagsEntete = 0;
  RefPtr<IChiffreurBase> FChiffreurBase;
  RefPtr<INetFormatter> FFormateurLecture;
  std::unique_ptr<TDictionnaireConvertisseurs> FConvertisseurs;
  std::vector<RefPtr<IControleurPostLecture>> FControleursPostLecture;
  std::vector<RefPtr<IControleurPreEcriture>> FControleursPreEcriture;
  TBaseXi* FBaseXi = nullptr;
  RefPtr<IPersonnalisationNetBase> FPersonnalisation;
  RefPtr<IPersonnalisationNetBase> FPersonnalisationConstruction;  // consulted at construction only
  RefPtr<IListeNetFormatterClass> FListeFormatterClass;
  int32_t FGenreCopieDistante;
  TypeModeOuvertureFichier FDernierModeOuverture = GOF_Aucun;
  bool FConversionForceeAutorisee = false;
  RefPtr<IInterlocuteur> FInterlocuteur;
  RefPtr<IInterlocuteur> FInterlocuteurPublication;
  RefPtr<IInterlocuteur> FInterlocuteurPublie;
  int32_t FSuspensionsPublication = 0;
  bool FPubliee = false;
  std::vector<TNetXi*> FNetXi;
  TypeVersion FVersion;
  TypeVersion FVersionLue;
  TypeVersion FVersionDerniereEcriture;
  TypeProduitNorvane FProduitFichier = PNV_NONASSIGNE;
  TypeProduitNorvane FProduitEcrivain = PNV_NONASSIGNE;
  TypePaysDistribution FPaysDistributionEcrivain = FRANCE;
  String FNomBase;
  std::map<String, TCustomNetDonnee*, std::less<>> FRegistre;
  bool FDemantelee = false;
};
