/*
 * Registers the serialisation library by calling the registration function of each of its parts in
 * a fixed sequence, from the formats to the parameter serialisers.
 */
#include "serialisation/Serialisation.h"

#include "serialisation/calls/ArrayOfString.h"
#include "serialisation/objects/ExceptionSerialisable.h"
#include "serialisation/objects/ExceptionsNet.h"
#include "serialisation/formatters/FormatsSerialisation.h"
#include "serialisation/formatters/FSSerialisationXml.h"
#include "serialisation/types/MethodesTypes.h"
#include "serialisation/objects/ObjetSerialisable.h"
#include "serialisation/calls/Parametres.h"
#include "serialisation/objects/Resultat.h"
#include "serialisation/calls/SerialisateursParametres.h"

// Nothing is declared directly here: a part added to the library needs its own call in this list
// to be registered with the others.
void RecenserSerialisation() {
  RecenserFormatsSerialisation();
  RecenserFSSerialisationXml();
  RecenserObjetSerialisable();
  RecenserExceptionsSerialisables();
  RecenserResultats();
  RecenserMethodesTypes();
  RecenserParametres();
  RecenserArrays();
  RecenserExceptionsNet();
  RecenserSerialisateursParametres();
}
