// The article database engine's family of exceptions that carry a result and
// cross remote calls, as far as the serialisation framework raises them:
// `EExceptionNet`, the base of the family, and `EExceptionLectureFichier`,
// raised when reading a file fails (a base file's markers, header or records,
// a typed read of a parameter dictionary that names no parameter).
//
// Like every `EResultat`, each is built from an `IResultat` whose message it
// shows, travels serialised (the message, then the result as an object) and is
// raised again with its own class by the caller:
//
//   throw EExceptionLectureFichier(TErreur::Creer(LoadResString(STexte)));
#pragma once

#include "serialisation/objects/ExceptionSerialisable.h"

class EExceptionNet : public EResultat {
  NV_EXCEPTION_SERIALISABLE(EExceptionNet, EResultat);

 public:
  using EResultat::EResultat;
};

class EExceptionLectureFichier : public EExceptionNet {
  NV_EXCEPTION_SERIALISABLE(EExceptionLectureFichier, EExceptionNet);

 public:
  using EExceptionNet::EExceptionNet;
};

// Declares both classes for readers; harmless when repeated. The database
// engine's registration declares them among the rest of its family.
void RecenserExceptionsNet();
