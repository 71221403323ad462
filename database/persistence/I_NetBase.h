// What the data blocks of a base file (NetDonnee.h) ask of the base file
// object that owns them: its information and states (`IInfosNetBase`), the
// signal it wants after every local change (`ISignalModificationNetBase`),
// and its file (`IFichierNetBase`). The base file object implements them.
#pragma once

#include <cstdint>

#include "application/information/I_InformationApplication.h"
#include "application/information/Type_ProduitNorvane.h"
#include "application/information/Version.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

class TFichierReseau;
class TXiClientServeur_;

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

// The file of a base, as its formatters use it.
struct IFichierNetBase : IInterface {
  NV_IID("{635A67CF-2A20-47B9-A5A8-72273A147005}", IInterface);
  // Stores the extension (with its dot) and gives it to the file's name.
  virtual void SetExtension(const String& AExtension) = 0;
  virtual String GetExtension() = 0;
  virtual String GetNomFichier() = 0;
  virtual void SetNomFichier(const String& ANomFichier, bool APrendreExtension) = 0;
  virtual bool EstOuvert() = 0;
  virtual bool Existe() = 0;
  virtual bool Supprimer() = 0;
  // The open file, a formatter over its stream; none while closed.
  virtual TFichierReseau* GetFichierReseau() = 0;
  virtual void SetFichierReseau(TFichierReseau* AFichier) = 0;
};
