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
//
// Opening (`LireBaseDepuisFichiers`): the file's header is checked first
// (`VerifierFichier`: a file of a later version, an invalid or missing file
// is refused before anything is opened or emptied; a kind of base accepts its
// files in `VerifierVersionFichier`), then the open modes are tried in turn,
// the tables emptied and the file read through the core read (`LireBase`),
// with its conversions, patches and checks; `ApresLecture` runs once per
// open. A read that fails leaves the base closed. A conflict between a
// journalled creation and an initial article is repaired by reading again
// (`ReparerParRechargement`), once: a conflict met while repairing abandons
// the read; journalled commands on a base that needs a conversion go to the
// backup-recovery handler, at most `kNombreMaxRecuperations` times for one
// open. Reading from a stream (`LireBaseDepuisStream`) never calls `ApresLecture`.
//
// Saving (`Enregistrer`, `EcrireBase`): pre-write controllers, then the file
// writes the whole base (FichierNetBase.h); failures raise
// `EExceptionEcritureFichier` with the result titled "Erreur écriture base";
// the user parameters are saved beside the base (GestionnaireFlux
// PersonnalisationsUtilisateur.h) and a failure there is reported in the
// result. `EnregistrerSous` writes a copy under another name through a clone
// of the base and copies the base's user files; it reports through its result
// (the write's own errors and the copy's included), never by exception.
#pragma once

#include <cstdint>
#include <exception>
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
class TGestionnaireFluxPersonnalisationsUtilisateur;
struct IContexteArticlesInitiaux;
class TLectureEcritureCommandesModifications;
class TNetBase;
class TNetXi;
struct IListeNetFormatterClass;
struct INetFormatter;
struct ISessionDeTravail;

NV_RESOURCESTRING(SRetrogradationImpossible, u"Impossible de rétrograder une base ZIR en base Client");
NV_RESOURCESTRING(SPersonnalisationAbsente, u"Aucune personnalisation pour la base");
NV_RESOURCESTRING(SDateLimiteZIRDepassee, u"La date limite d'accès à cette base client en contexte ZIR est dépassée.");
NV_RESOURCESTRING(SLectureBase, u"Lecture de la base %s");
NV_RESOURCESTRING(SCreationBase, u"Création de la base %s");
NV_RESOURCESTRING(SEnregistrementBaseEnCours, u"Enregistrement base en cours");
NV_RESOURCESTRING(SEnregistrementParametresUtilisateurs, u"Enregistrement des paramètres utilisateurs");
NV_RESOURCESTRING(SVersionSuperieure,
                  u"La base que vous souhaitez ouvrir a été enregistrée avec une version supérieure");
NV_RESOURCESTRING(SErreurEcritureBase, u"Erreur écriture base");
NV_RESOURCESTRING(SCopieSurBaseOrigine,
                  u"Il est impossible de créer une copie de la base courante sous le nom de la base d'origine (%s)");
NV_RESOURCESTRING(SSuppressionFichiersMemeNom, u"Impossible de supprimer les fichiers de même nom avant écriture");
NV_RESOURCESTRING(SChargementParametresUtilisateur, u"Chargement des paramètres utilisateur");
NV_RESOURCESTRING(SConversionBase, u"Conversion de la base de %s en %s");
NV_RESOURCESTRING(SDetectionProblemes, u"Détection problèmes. Correction en cours ...");
NV_RESOURCESTRING(SChargementBaseEnCours, u"Chargement base en cours ...");
NV_RESOURCESTRING(SEcritureBaseEnCours, u"Ecriture base en cours ...");
NV_RESOURCESTRING(SFichierInvalide, u"Fichier invalide");
NV_RESOURCESTRING(SFichierNExistePas, u"Le fichier n'existe pas !");
NV_RESOURCESTRING(SBaseEnCoursDUtilisation,
                  u"La base est en cours d'utilisation ou vos droits sur le fichier sont insuffisants.");
NV_RESOURCESTRING(SErreurCopieFichier, u"Erreur de copie du fichier %s en %s");
NV_RESOURCESTRING(SErreurParametresUtilisateurs, u"Erreur enregistrement paramètres utilisateurs");
NV_RESOURCESTRING(SErreurCopieFichiersUtilisateurs, u"Erreur copie des fichiers utilisateurs");
NV_RESOURCESTRING(SReparationImpossible, u"La base n'a pas pu être corrigée par une nouvelle lecture");
NV_RESOURCESTRING(SRecuperationImpossible, u"La base n'a pas pu être récupérée depuis une sauvegarde");
NV_RESOURCESTRING(SClonageImpossible, u"La classe %s ne sait pas se cloner");
// Texts of the base-file layer, not translated.
inline constexpr char16_t kTitreErreurLectureBase[] = u"Erreur lecture base";
inline constexpr char16_t kTitreErreursLireBaseDepuisFichiers[] = u"Erreurs LireBaseDepuisFichiers";
inline constexpr char16_t kTitreErreursLireBaseDepuisStream[] = u"Erreurs LireBaseDepuisStream";
inline constexpr char16_t kTitreErreursInitialiserInfosUtilisateur[] = u"Erreurs InitialiserInfosUtilisateur";
inline constexpr char16_t kTitrePatchsCorrectifs[] = u"PATCHS CORRECTIFS";
inline constexpr char16_t kErreurFlush[] = u"Erreur écriture fichier : Flush";
inline constexpr char16_t kEchecVerifierValiditeFichiersOuverts[] = u"Echec VerifierValiditeFichiersOuverts";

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

// Options of EcrireBase: bits 0, 4 and 5 go to the file's write (the target
// is a binary formatter, the write observer sees the content before, after).
inline constexpr int32_t kEcritureCibleBinaire = 1;
inline constexpr int32_t kEcritureVersFlux = 2;              // state 10 during the write
inline constexpr int32_t kEcritureSansFinSession = 4;        // the work session stays open
inline constexpr int32_t kEcritureSansControleEvenement = 8;  // no ControlerEvenement before
inline constexpr int32_t kEcritureObserverAvant = 16;
inline constexpr int32_t kEcritureObserverApres = 32;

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

// Told of each open attempt of the base's file (OuvrirFichiers).
struct IObservateurOuvertureNetBase : IInterface {
  NV_IID("{0D8C56B2-3E1F-4A77-9F24-6B1E58C03A91}", IInterface);
  // `AModeSuivant`: the mode tried next, GOF_Aucun after the last.
  virtual void SurEchecOuverture(TNetBase* ANetBase, TypeModeOuvertureFichier AModeEchoue,
                                 TypeModeOuvertureFichier AModeSuivant, IFichierNetBase* AFichier) = 0;
  virtual void SurOuverture(TNetBase* ANetBase, TypeModeOuvertureFichier AMode) = 0;
};

// The question an open mode that may write asks: use a backup copy instead
// of the file (true, with the text of the backup)?
struct IQuestionRecuperationBackup : IInterface {
  NV_IID("{7F3E0B6A-21C4-4D58-A9E3-5C0D2B7F1E46}", IInterface);
  virtual bool UtiliserBackup(const String& ANomFichier, String& ATexte) = 0;
};

// Recovers a base whose journalled commands cannot be replayed after a
// conversion (puts a usable file in place); false when it cannot.
struct IRecuperationBackupNetBase : IInterface {
  NV_IID("{C4A1E9D3-5B72-4F08-8E6C-3A9B0D2F7E15}", IInterface);
  virtual bool RecupererBackup(const String& ANom, IInformationApplication* AInformation,
                               TypeProduitNorvane AProduitFichier, const TypeVersion& AVersionFichier,
                               IProgression* AProgression) = 0;
};

// Told the final result of every read and write of the base.
struct IObservateurResultatNetBase : IInterface {
  NV_IID("{5E2B9C47-0A3D-4F61-B8E5-91C7D3A0F26B}", IInterface);
  virtual void SurResultat(TNetBase* ANetBase, IResultat* AResultat) = 0;
};

// Receives the formatter a base was read from (LireBaseDepuisStream).
struct IRecepteurFormateurNetBase : IInterface {
  NV_IID("{93B7D1F0-6C2E-4A85-B4D9-0E5F7A1C3B28}", IInterface);
  virtual void RecevoirFormateur(IFormatter* AFormateur) = 0;
};

// The corrective patches of a kind of base, applied at the end of a read
// (level 1 for a file of an older version or a forced conversion, else 0).
struct ICorrecteurPatchsNetBase : IInterface {
  NV_IID("{2AE6F4C8-9D13-4B70-A5E2-7C8B0F3D6E19}", IInterface);
  virtual RefPtr<IResultat> AppliquerPatchs(int32_t ANiveau) = 0;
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
  virtual RefPtr<ICorrecteurPatchsNetBase> CreerCorrecteurPatchs(TNetBase* ANetBase) = 0;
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

  void SignalerModification() override { DebuterFlush(); }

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
  // The file-kind product and the cipher of the source; this base's file
  // takes the source file's extension when they differ.
  virtual void CopierParametresDe(TNetBase* ASource);
  // Called with evt_FinLectureBase after reads and creations and with
  // evt_AvantEcritureBase before writes; nothing here.
  virtual RefPtr<IResultat> ControlerEvenement(TypeEvenementNetBase) { return nullptr; }
  virtual void SurCreationBase() {}
  // The answer on the check code of a file (LireVersionFichier's) and its
  // version: here 0, except -1 with 64117 for code 1 and a version above the
  // software's (first three numbers each). A kind of base accepts its files
  // by answering non-zero without error (see ControlerCodeFichier).
  virtual int32_t VerifierVersionFichier(int32_t ACode, const TypeVersion& AVersion, String& AErreur);
  virtual std::vector<String> GetNomsDonneesSupplementaires() { return {}; }
  virtual bool AvecParametresUtilisateurs(bool) { return false; }
  virtual void AvantEcriture(bool) {}
  // See Creer below.
  virtual RefPtr<IResultat> Creer(const std::function<void(TNetBase*)>& AInitialiseur, bool ANotifier,
                                  bool AIndicateur1);
  virtual RefPtr<IResultat> CreerNouvelleBase(const String& ANom, std::vector<TypeModeOuvertureFichier> AModes,
                                              IProgression* AProgression, IObservateurOuvertureNetBase* AObservateur,
                                              uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur,
                                              uint8_t AGenreClient);
  virtual bool AccepterCommandesSurConversion() { return false; }
  virtual bool ApresOuvertureFichiers(bool) { return true; }
  virtual bool ApresLecture(const TypeVersion&, bool, IProgression*) { return true; }
  // The user parameters are saved first when asked; then FermerBase. A
  // failure to save them does not keep the base open: it is the answer.
  virtual RefPtr<IResultat> Fermer(bool AEnregistrerParametres, uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur,
                                   uint8_t AGenreClient, IProgression* AProgression);
  // The base file deleted (SupprimerFichierBase); when it is gone, every file
  // of the base with its user files (failures ignored). The first answer.
  virtual bool SupprimerFichiers();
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
  virtual RefPtr<IResultat> InitialiserInfosUtilisateur() { return nullptr; }
  // What derived bases keep per user: read (the formatter over the user's
  // stream), written (fires evt_DebutEnregistrerParametresUtilisateur here),
  // and the hooks around the reading (what the first gives is held until the end).
  virtual void LireParametresUtilisateur(IFormatter*, IProgression*) {}
  virtual RefPtr<IResultat> EcrireParametresUtilisateur(IFormatter* AFormateur);
  virtual RefPtr<IInterface> AvantLectureParametresUtilisateur(IProgression*) { return nullptr; }
  virtual RefPtr<IInterface> ApresLectureParametresUtilisateur() { return nullptr; }
  // A base held here never stops producing commands; a remote copy does, unless state 24 is in.
  virtual bool SansProductionCommandes();
  virtual bool TransactionEnCours() { return false; }
  // Clears the pending flush; forces the appended commands to disk. A failure
  // closes the base and raises EExceptionArretServeurNecessaire ("Erreur
  // écriture fichier : Flush"): the server that owns the base must stop.
  virtual void Flush();
  // A new object of this base's class (the clone of Cloner): every concrete
  // kind of base gives its own.
  virtual TNetBase* NouvelleInstance(int32_t AGenre, TBaseXi* ABase, int32_t AOptions,
                                     RefPtr<IPersonnalisationNetBase> APersonnalisation,
                                     RefPtr<IInformationApplication> AInformationApplication) = 0;
  // The access kind with which the file is opened again (the last open mode's).
  virtual int32_t GenreAccesReouverture() { return GenreAccesModeOuverture(FDernierModeOuverture); }

  // ---- Opening, reading and creating

  // Opens the file `ANom` and reads it (see the top of the unit). The modes
  // default to the personalisation's; `AModeEntete` reads in mode 2 (else 1).
  RefPtr<IResultat> LireBaseDepuisFichiers(const String& ANom, std::vector<TypeModeOuvertureFichier> AModes,
                                           IProgression* AProgression, uint8_t AGenreUtilisateur,
                                           int32_t AIdentUtilisateur, uint8_t AGenreClient, bool AModeEntete,
                                           IObservateurOuvertureNetBase* AObservateurOuverture,
                                           IQuestionRecuperationBackup* ARecuperation);
  // Tries the modes in turn until one opens the file (see OuvrirFichiers in
  // the notes of the unit); returns without open file when all failed.
  void OuvrirFichiers(const std::vector<TypeModeOuvertureFichier>& AModes, IObservateurOuvertureNetBase* AObservateur,
                      IQuestionRecuperationBackup* ARecuperation);
  // The header of `ANom` examined: its version, the product of its kind, its
  // secret; ControlerCodeFichier raises on a refused file.
  void VerifierFichier(uint8_t AMode, const String& ANom, TypeVersion& AVersion, TypeProduitNorvane& AProduit,
                       RefPtr<IGestionSecretChiffrementSymetrique>& ASecret);
  // EExceptionNet carrying a TErreur: the version check's error, else for
  // codes 1 and -1 "Fichier invalide", -2 "La base est en cours
  // d'utilisation...", -3 "Le fichier n'existe pas !", -5 the ZIR deadline.
  void ControlerCodeFichier(int32_t ACode, const TypeVersion& AVersion);
  // LireBase, then the data is at the software's version.
  RefPtr<IResultat> LireBaseAvecFournisseur(uint8_t AMode, IFournisseurFluxLecture* AFournisseur,
                                            IProgression* AProgression);
  // The core read through the provider. Failures raise EExceptionAbandonLecture
  // (ErreurInconnue) carrying the accumulated result, except the conflict with
  // an initial article, the user's abandon and the commands on a conversion,
  // which pass unchanged. The notification lock and states 0 are released in every case.
  RefPtr<IResultat> LireBase(uint8_t AMode, IFournisseurFluxLecture* AFournisseur, IProgression* AProgression);
  // Reads the base from a formatter (AOptions bit 0: a partial stream, state 8
  // left out; bit 1: the next embedded stream of a binary formatter, else the
  // formatter's own stream read in place), then the user parameters from
  // `AFormateurUtilisateur` when given.
  RefPtr<IResultat> LireBaseDepuisStream(IFormatter* AFormateur, IFormatter* AFormateurUtilisateur,
                                         IProgression* AProgression, int32_t AOptions,
                                         IRecepteurFormateurNetBase* ARecepteur,
                                         RefPtr<IContexteArticlesInitiaux> AGestionnaireArticlesInitiaux);
  // Reads the files again (states 17, 19, 21), writes the base into memory
  // and reads it back from there (states 18, 9, 20). Its result is the open's.
  RefPtr<IResultat> ReparerParRechargement(const String& ANom, std::vector<TypeModeOuvertureFichier> AModes,
                                           IProgression* AProgression, uint8_t AGenreUtilisateur,
                                           int32_t AIdentUtilisateur, uint8_t AGenreClient, bool AModeEntete,
                                           IObservateurOuvertureNetBase* AObservateurOuverture,
                                           IQuestionRecuperationBackup* ARecuperation);
  // SetNomBase, Creer and CreerNouvelleBase; failures are exceptions.
  void CreerEtEnregistrer(const String& ANom, std::vector<TypeModeOuvertureFichier> AModes,
                          const std::function<void(TNetBase*)>& AInitialiseur, IProgression* AProgression,
                          uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur, uint8_t AGenreClient,
                          bool AIndicateur1, IObservateurOuvertureNetBase* AObservateur);
  // "Conversion de la base de %s en %s" or "Lecture de la base %s"; position
  // 0, maximum the persistent tables plus one; shown.
  void InitialiserProgressionLecture(IProgression* AProgression);
  void SignalerOuverture(TypeModeOuvertureFichier AMode, IObservateurOuvertureNetBase* AObservateur);
  void SignalerEchecOuverture(TypeModeOuvertureFichier AMode, TypeModeOuvertureFichier AModeSuivant,
                              IObservateurOuvertureNetBase* AObservateur);

  // ---- Saving

  // evt_DebutEnregistrer, the write (mode 2, level 0, 1 or 2), the user
  // parameters (mode 2 always, 1 when AvecParametresUtilisateurs(false), 0
  // never; a failure is added to the result), evt_FinEnregistrer. A write
  // that raises passes on, without evt_FinEnregistrer.
  RefPtr<IResultat> Enregistrer(uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur, uint8_t AGenreClient,
                                IProgression* AProgression, uint8_t AModeParametresUtilisateur, uint8_t ANiveau);
  // Writes the base into the formatter, or into its file without one (options above).
  RefPtr<IResultat> EcrireBase(IFormatter* AFormateur, int32_t AOptions, uint8_t AModeEcriture, TDateTime ADate,
                               IProgression* AProgression);
  // Level 0, 1, 2: options 0, 16, 32.
  RefPtr<IResultat> EcrireBaseSelonMode(IProgression* AProgression, uint8_t AModeEcriture, uint8_t ANiveau);
  // A copy of the base under `ANouveauNom`; this base stays as it was.
  RefPtr<IResultat> EnregistrerSous(const String& ANouveauNom, uint8_t AModeEcriture, bool ACopierFichiersUtilisateurs,
                                    bool ASupprimerAvant, TDateTime ADate);
  // Runs a copy of the pre-write controllers in order.
  void ExecuterControleursPreEcriture();
  bool SupprimerFichierBase();
  void FermerFichiers();
  bool FichierOuvertValide();
  // False when a flush is pending already; else notes one and answers true.
  bool DebuterFlush();
  // The file checks its open stream, reopening it when allowed; false on any failure.
  bool VerifierValiditeFichiersOuverts(bool AReouvertureAutorisee);
  // The whole open file into the formatter: one embedded stream of a binary
  // formatter (`AImbrique`), else appended to its stream.
  void CopierFichierDansFormateur(IFormatter* AFormateur, bool AImbrique);
  // The personalisation's patches, at level 1 or 0; none without them.
  RefPtr<IResultat> AppliquerPatchsCorrectifs();
  // A new base of the same class on the same in-memory base (options 1:
  // never published), with this one's identifier, header flags, open
  // observer, parameters, version and state 10; owned by the caller (Liberer).
  TNetBase* Cloner();
  TNetBase* SourceClone() const { return FSourceClone; }

  // ---- Files of the base

  // Without a file object the base's name first; with the user files, every
  // file of its "UTILISATEURS" folder.
  std::vector<String> ListerFichiersBase(const String& ANom, bool AAvecFichiersUtilisateurs,
                                         IFichierNetBase* AFichier);
  // With a file object, its copy to the new name; then every listed file
  // that exists, from the old base's folder into the new one's (folders
  // created, files replaced). The first failure is the answer.
  RefPtr<IResultat> CopierFichiersUtilisateurs(const String& AAncienNom, const String& ANouveauNom,
                                               IFichierNetBase* AFichier, const std::vector<String>& AListe,
                                               bool AEcraser);

  // ---- User parameters

  // evt_InitialisationParametresUtilisateurs, then InitialiserInfosUtilisateur.
  RefPtr<IResultat> InitialiserParametresUtilisateurs();
  // The user's stream beside the base (an unreadable one is empty) read as below.
  void ChargerParametresUtilisateurs(uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur, uint8_t AGenreClient,
                                     IProgression* AProgression);
  // An empty stream, or one whose reading fails, gives the defaults
  // (InitialiserParametresUtilisateurs); then evt_FinLectureParametresUtilisateurs.
  void LireParametresUtilisateurDepuisFormateur(IFormatter* AFormateur, IProgression* AProgression);
  // EcrireParametresUtilisateur into a new stream, saved beside the base
  // `ANomBase` (file errors pass on).
  void EnregistrerParametresUtilisateurs(const String& ANomBase, uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur,
                                         uint8_t AGenreClient, IProgression* AProgression);

  // ---- Owners' settings

  void SetObservateurOuvertureParDefaut(IObservateurOuvertureNetBase* AObservateur) { FObservateurOuverture = AObservateur; }
  const RefPtr<IObservateurOuvertureNetBase>& GetObservateurOuvertureParDefaut() const { return FObservateurOuverture; }
  void SetRecuperationBackup(IRecuperationBackupNetBase* AGestion) { FRecuperationBackup = AGestion; }
  void SetObservateurResultat(IObservateurResultatNetBase* AObservateur) { FObservateurResultat = AObservateur; }
  void SetConversionForceeAutorisee(bool AValeur) { FConversionForceeAutorisee = AValeur; }
  bool GetConversionForceeAutorisee() const { return FConversionForceeAutorisee; }
  const TypeVersion& GetVersionDerniereEcriture() const { return FVersionDerniereEcriture; }
  TGestionnaireFluxPersonnalisationsUtilisateur& GestionnaireFluxUtilisateurs() { return *FFluxUtilisateurs; }

  static constexpr int32_t kNombreMaxRecuperations = 3;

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
  // The destruction sequence (idempotent); derived bases release theirs first.
  virtual void Demanteler();
  void SignalerResultat(IResultat* AResultat);

 private:
  RefPtr<IResultat> EcrireBaseInterne(IFormatter* AFormateur, int32_t AOptions, uint8_t AModeEcriture, TDateTime ADate,
                                      IProgression* AProgression);
  RefPtr<IResultat> LireBaseDepuisFichiersInterne(const String& ANom, std::vector<TypeModeOuvertureFichier> AModes,
                                                  IProgression* AProgression, uint8_t AGenreUtilisateur,
                                                  int32_t AIdentUtilisateur, uint8_t AGenreClient, bool AModeEntete,
                                                  IObservateurOuvertureNetBase* AObservateurOuverture,
                                                  IQuestionRecuperationBackup* ARecuperation);
  // Whether `ANom` designates this base's file (the same path or the same file on disk).
  bool EstFichierDeLaBase(const String& ANom);
  void DefinirBitEntete(int32_t ABit, bool AValeur);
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
  RefPtr<IObservateurOuvertureNetBase> FObservateurOuverture;
  RefPtr<IRecuperationBackupNetBase> FRecuperationBackup;
  RefPtr<IObservateurResultatNetBase> FObservateurResultat;
  TNetBase* FSourceClone = nullptr;
  std::unique_ptr<TGestionnaireFluxPersonnalisationsUtilisateur> FFluxUtilisateurs;
  int32_t FValeurDiffusion1 = 0;
  int32_t FValeurDiffusion2 = 0;
  // The bounds of repairs and recoveries within one open.
  bool FReparationEnCours = false;
  int32_t FNombreRecuperations = 0;
  int32_t FProfondeurOuverture = 0;
};
