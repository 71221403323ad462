// The user-base manager of a managed entity: it holds the entity's current
// in-memory user base and its file, builds and releases them through the
// user-base instantiator, tells subscribers of each pair it creates or
// releases, reads and writes a base through a stream, and opens, creates,
// backs up and saves the profiles file when it has a file name.
#pragma once

#include <cstdint>

#include "platform/core/Delegate.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

class TBaseXiUTI;
class TNetBaseUTI;
class TStream;
class TGestionnaireInvocateursMultiples;
struct IInformationApplication;

// The pair a manager has just created, or is about to release.
struct TypeBaseUtilisateursEvenement {
  TBaseXiUTI* BaseXiUTI = nullptr;
  TNetBaseUTI* NetBaseUTI = nullptr;
};
struct TypeCreationBaseUtilisateurs : TypeBaseUtilisateursEvenement {};
struct TypeLiberationBaseUtilisateurs : TypeBaseUtilisateursEvenement {};
using TEvenementCreationBaseUtilisateurs = TDelegate<void(TypeCreationBaseUtilisateurs&)>;
using TEvenementLiberationBaseUtilisateurs = TDelegate<void(TypeLiberationBaseUtilisateurs&)>;

// The results of `OuvrirFichier`.
enum TypeResultatOuvertureFichierUTI : uint8_t {
  ROF_SansNomFichier = 0,  // no file name
  ROF_Ouvert = 1,
  ROF_RemplaceApresSauvegarde = 2,  // unreadable file backed up, a new one made
  ROF_NonOuvert = 3,
  ROF_Cree = 4,
  ROF_NonCree = 5,
  ROF_NonEnregistre = 6  // opened or created, but the save asked for failed
};

struct IGestionBaseUtilisateurs : IInterface {
  NV_IID("{304F26D3-8EAA-4508-AD41-311510C7DE04}", IInterface);
  virtual RefPtr<IInformationApplication> GetInformationApplication() = 0;
  // The current base, or nil.
  virtual TBaseXiUTI* GetBase() = 0;
  // Whether the current pair was built by `CreerBaseSansEvenement`.
  virtual bool EstCreeeSansEvenement() = 0;
  // Bit 0 of the option byte.
  virtual bool GetOption() = 0;
};

struct IGestionNetBaseUtilisateurs : IGestionBaseUtilisateurs {
  NV_IID("{34CCC86E-F7FB-4502-8CF6-7C0DEEA58DD8}", IGestionBaseUtilisateurs);
  virtual TNetBaseUTI* GetNetBase() = 0;
  virtual String GetNomFichier() = 0;
  virtual void SetNomFichier(const String& ANomFichier) = 0;
  // Where the creation and release events are raised; may be nil.
  virtual TGestionnaireInvocateursMultiples* GetGestionnaireInvocateurs() = 0;
  // A new pair (the previous one released first), announced.
  virtual void CreerBase() = 0;
  // Announced first, then the file closed and freed, then the base.
  virtual void LibererBase() = 0;
  // A new pair of kind 1, owned by the caller, without event.
  virtual void CreerBaseSansEvenement(TBaseXiUTI*& ABase, TNetBaseUTI*& ANetBase) = 0;
  virtual TypeResultatOuvertureFichierUTI OuvrirFichier(bool ASauverApresOuverture, bool ACommeExemple,
                                                        bool AModeEntete) = 0;
  virtual void EcrireDansFlux(TStream& AFlux) = 0;
  virtual void LireDepuisFlux(TStream& AFlux) = 0;
  // Hands the user-base file to the controller for merging; false when it reports an error.
  virtual bool ImporterFichier(const String& ANomFichier) = 0;
  // False when the write failed.
  virtual bool Enregistrer() = 0;
  // The open file's stream, or nil.
  virtual TStream* GetFluxFichier() = 0;
};

// The handler of the results of locking a user-base file.
struct IGestionResultatVerrouillageFichier : IInterface {
  NV_IID("{768699DB-9161-4523-B011-B949A2348B53}", IInterface);
  // A failed lock (`AReussi` false) of that file raises EExceptionVerrouillageFichier.
  virtual void SurResultatVerrouillage(bool AReussi, const String& ANomFichier) = 0;
  virtual void SurLiberationVerrouillage(const String& ANomFichier) = 0;
};
