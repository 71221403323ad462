// What the data blocks of a base file (NetDonnee.h) ask of the base file
// object that owns them: its information and states (`IInfosNetBase`), the
// signal it wants after every local change (`ISignalModificationNetBase`),
// and its file (`IFichierNetBase`, implemented by database/basefiles/
// FichierNetBase.h). The base file object implements the first two.
//
// Also the serialised form of a modification command as the file and the
// clients take it (`TypeCommandeSerialisee`), which the file appends.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "application/information/Type_ProduitNorvane.h"
#include "application/information/Version.h"
#include "platform/core/Interface.h"
#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/objects/I_Resultat.h"

class TCustomNetDonnee;
class TFichierReseau;
class TNetBase;
class TStream;
class TXiClientServeur_;
struct IFormatter;
struct IProgression;
struct TypeInformationsArchiveStream;

// States of the base file object, as bit numbers of `GetEtats`.
inline constexpr int32_t kEtatNetBaseLectureFichier = 0;     // a base file is being read
inline constexpr int32_t kEtatNetBaseArticleNonEcrit = 14;   // an article record was missing
// Options of the base file object: its tables keep their own persistence.
inline constexpr int32_t kOptionNetBaseSansPersistanceTables = 1;

struct IInfosNetBase : IInterface {
  NV_IID("{746796E6-8DE3-4683-AC83-CC58AF96CE47}", IInterface);
  virtual RefPtr<IInformationApplication> GetInformationApplication() = 0;
  virtual TypeProduitNorvane GetProduitEcrivain() = 0;
  virtual TypeVersion GetVersionLue() = 0;
  virtual TypeVersion GetVersion() = 0;
  virtual TypeVersion GetVersionLogiciel() = 0;
  // The states as a set of bits.
  virtual int32_t GetEtats() = 0;
  // The options the object was created with.
  virtual int32_t GetOptions() = 0;
  virtual void InclureEtat(int32_t AEtat) = 0;
  virtual bool ExclureEtat(int32_t AEtat) = 0;
  virtual int32_t GetGenreCopieDistante() = 0;
  // The mode handed to the initial-articles managers once a table is read.
  virtual bool AvecArticlesInitiauxTablesAbsentes() = 0;
  virtual bool GetIndicateurEntete0() = 0;
  virtual bool GetIndicateurEntete1() = 0;
  virtual void SetIndicateurEntete0(bool AValeur) = 0;
  virtual void SetIndicateurEntete1(bool AValeur) = 0;
};

// Told after every local change of a persisted table.
struct ISignalModificationNetBase : IInterface {
  NV_IID("{9473D418-33D8-49E9-8A12-582C8E78DE5B}", IInterface);
  virtual void SignalerModification() = 0;
};

// Told, through the base's extension dictionary, of a number asked to be
// written that designates no article.
struct ITraceurArticleNonEcrit : IInterface {
  NV_IID("{FDB7AB20-6A10-4511-B266-5B3AE63DC2A6}", IInterface);
  virtual void ArticleNonEcrit(TXiClientServeur_* ATable, uint32_t ANumero) = 0;
};

// Where a command goes: into the base file, to the clients.
NV_ENUM(TypeActionCommandeSerialisee, ACS_EcritureDansFichier, ACS_DiffusionClient);
NV_SET(TypeActionsCommandeSerialisee, TypeActionCommandeSerialisee);

// One command as the file and the network take it: the bytes of its complete
// "CMD" blocks and its actions.
struct TypeCommandeSerialisee {
  std::vector<uint8_t> Flux;
  TypeActionsCommandeSerialisee Actions;
};

// Told what a base file writes: its whole content (before a full write, as it
// was; after it, as written) and the bytes appended at its end.
struct IObservateurEcritureFichierNetBase : IInterface {
  NV_IID("{3DF033D5-664D-4D0C-A37B-403705139809}", IInterface);
  virtual void ContenuFichier(TStream* AContenu) = 0;
  // `AOctets`: what was appended; `AFichier`: the file's stream after it.
  virtual void OctetsAjoutes(TStream* AOctets, TStream* AFichier) = 0;
};

// An archive being written (a copy of a base's files): takes one stream under a name.
struct IEcrivainArchive : IInterface {
  NV_IID("{B0E2B9A5-ECF6-4B26-8E1A-9C839075C460}", IInterface);
  virtual void AjouterFlux(TStream* AFlux, const String& ANom, const TypeInformationsArchiveStream& AInfos) = 0;
};

// Turns a base file's content into what an archive keeps for a write mode.
struct ITransformateurArchive : IInterface {
  NV_IID("{F973171E-7422-45AE-BC0A-7128D4F59E29}", IInterface);
  virtual bool TransformationDemandee(uint8_t AMode) = 0;
  virtual void Transformer(TStream* ASource, TStream* ADestination, uint8_t AMode, TDateTime ADate) = 0;
};

// The file of one persistent base (database/basefiles/FichierNetBase.h).
// Results: none means success.
struct IFichierNetBase : IInterface {
  NV_IID("{635A67CF-2A20-47B9-A5A8-72273A147005}", IInterface);
  // Stores the extension (with its dot) and gives it to the file's name.
  virtual void SetExtension(const String& AExtension) = 0;
  virtual String GetExtension() = 0;
  virtual String GetNomFichier() = 0;
  // With the flag, a non-empty extension of the name becomes the file's; the
  // name then takes the file's extension. An empty name changes nothing.
  virtual RefPtr<IResultat> SetNomFichier(const String& ANomFichier, bool APrendreExtension) = 0;
  virtual bool EstOuvert() = 0;
  virtual bool Existe() = 0;
  // True also when there is no file.
  virtual bool Supprimer() = 0;
  // The open file, a formatter over its stream; none while closed.
  virtual TFichierReseau* GetFichierReseau() = 0;
  virtual void SetFichierReseau(TFichierReseau* AFichier) = 0;
  virtual TNetBase* GetBase() = 0;
  // Empties an existing file of that name (written anew, never half-written).
  virtual RefPtr<IResultat> PreparerCopieVers(const String& ADestination) = 0;
  // A copy of the file on disk (`AParChemin`) or of the open file's content.
  virtual RefPtr<IResultat> CopierVers(const String& ADestination, bool AParChemin) = 0;
  // The whole content into the target's stream, or as one stream value of a
  // binary formatter (`ACibleBinaire`).
  virtual RefPtr<IResultat> ExporterVers(IFormatter* ACible, bool ACibleBinaire) = 0;
  virtual bool AjouterAArchive(IEcrivainArchive* AArchive, ITransformateurArchive* ATransformateur, uint8_t AMode,
                               TDateTime ADate, const String& ADossierBase) = 0;
  // Creates the file (an existing one is replaced safely) and keeps it open.
  virtual void Creer(int32_t AGenreAcces) = 0;
  // Opens the existing file and keeps it open; with the retry flag a file in
  // use elsewhere is tried again for a bounded time.
  virtual RefPtr<IResultat> Ouvrir(int32_t AGenreAcces, bool AReessayer) = 0;
  virtual void Fermer() = 0;
  // Clears the commands-written indicator and forces the file to disk.
  virtual void Flush() = 0;
  virtual int64_t GetTaille() = 0;
  virtual int32_t GenreEcritureFormateur() = 0;
  // Makes sure the file is open (reopening it when asked).
  virtual void VerifierOuverture(bool AReouvrir) = 0;
  virtual void AjouterNetDonnee(TCustomNetDonnee* ANetDonnee) = 0;
  virtual bool CommandesEcrites() = 0;
  // Appends the "CMD" blocks of the commands meant for the file.
  virtual void EcrireCommandes(std::span<const TypeCommandeSerialisee> ACommandes) = 0;
  // Reads the whole file into the base; `ANoms` receives the class labels of
  // the blocks read.
  virtual RefPtr<IResultat> Lire(uint8_t AMode, std::vector<String>* ANoms, IProgression* AProgression) = 0;
  // Writes the whole base into the file (no target) or into the target.
  virtual RefPtr<IResultat> Ecrire(IFormatter* ACible, uint8_t AMode, TDateTime ADate, bool ACibleBinaire,
                                   bool AObserverAvant, bool AObserverApres, IProgression* AProgression,
                                   bool AReessayer) = 0;
  // The content of the "PARAM" section.
  virtual RefPtr<IResultat> LireParametres(IFormatter* AFormateur) = 0;
  virtual RefPtr<IResultat> EcrireParametres(IFormatter* AFormateur) = 0;
  virtual void PermuterNetDonnees(const String& ANom1, const String& ANom2) = 0;
  virtual RefPtr<IObservateurEcritureFichierNetBase> GetObservateurEcriture() = 0;
  virtual void SetObservateurEcriture(IObservateurEcritureFichierNetBase* AObservateur) = 0;
};
