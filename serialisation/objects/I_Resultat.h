// The outcome of an operation: a tree of results and errors, each with a
// message and whether it is an error or a cancellation. An operation over
// many items returns one outcome holding one error per failed item. Results
// are serialisable objects (Resultat.h) and travel back from servers as
// out-values of remote calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

class EResultat;
struct IResultat;
struct IVisiteurResultat;

using TypeResultats = std::vector<RefPtr<IResultat>>;

struct IResultat : IInterface {
  NV_IID("{AC15BF1D-9D54-4066-8558-52E28EF62EC8}", IInterface);
  virtual String GetMessage() = 0;
  virtual bool EstErreur() = 0;
  virtual bool EstAnnulation() = 0;
  // The direct sub-results, in insertion order.
  virtual int32_t NombreResultats() = 0;
  virtual TypeResultats GetResultats() = 0;
  // Every sub-result at every depth, depth-first: each direct sub-result
  // followed by all of its own.
  virtual TypeResultats GetTousLesResultats() = 0;
  // A new exception carrying this result, not raised: EResultatAnnulation for a
  // cancellation, else EResultat.
  virtual std::unique_ptr<EResultat> CreerException() = 0;
  // Appends a direct sub-result; an empty one is ignored.
  virtual void AjouterResultat(IResultat* resultat) = 0;
  // Calls the visitor once with this result; nothing for an empty visitor.
  virtual void Accepter(IVisiteurResultat* visiteur) = 0;
};

struct IVisiteurResultat : IInterface {
  NV_IID("{F3BBADC2-6572-46E5-87AE-0239A738B99F}", IInterface);
  virtual void Visiter(IResultat* resultat) = 0;
};

struct IErreur : IResultat {
  NV_IID("{7EDE7C0D-59E9-48A2-9F86-DB5750D81117}", IResultat);
  // Appends this error to `resultat`, which is first set to a new TErreur
  // holding `message` when empty: several errors gathered under one summary.
  virtual void AjouterDans(RefPtr<IResultat>& resultat, StringView message) = 0;
};

struct IExceptionAvecResultat : IInterface {
  NV_IID("{C275F90D-68F5-418E-82DF-A3280560C496}", IInterface);
  virtual RefPtr<IResultat> GetResultat() = 0;
};

// A detail text that a result may carry; TexteResultatComplet shows it.
struct IResultatAvecDetail : IInterface {
  NV_IID("{1EAFF3FC-B25F-42B0-81AA-AFA9D7773B01}", IInterface);
  virtual String GetDetail() = 0;
};
