#include "administration/InitialisationAdministration.h"

#include "administration/remote/ServicesAdministres.h"

// The areas add their registrations here as they come.
void RecenserAdministration() {
  RecenserServicesAdministres();
}
