#include "serialisation/Serialisation.h"

#include "serialisation/ArrayOfString.h"
#include "serialisation/ExceptionSerialisable.h"
#include "serialisation/ExceptionsNet.h"
#include "serialisation/FormatsSerialisation.h"
#include "serialisation/FSSerialisationXml.h"
#include "serialisation/MethodesTypes.h"
#include "serialisation/ObjetSerialisable.h"
#include "serialisation/Parametres.h"
#include "serialisation/Resultat.h"
#include "serialisation/SerialisateursParametres.h"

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
