#include "administration/InitialisationAdministration.h"

#include "administration/controller/RecensementControleur.h"
#include "administration/discovery/RecensementDecouverte.h"

// The areas add their registrations here as they come.
void RecenserAdministration() {
  RecenserDecouverte();
  RecenserControleur();
}
