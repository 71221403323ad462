/*
 * Attaches to each exception class here the instantiator that readers use to re-create it.
 */
#include "serialisation/objects/ExceptionsNet.h"

void RecenserExceptionsNet() {
  EExceptionNet::DeclarerMetaInfoClasse<EExceptionNet>();
  EExceptionLectureFichier::DeclarerMetaInfoClasse<EExceptionLectureFichier>();
}
