#include "administration/InitialisationAdministration.h"

// The areas add their registrations here as they come.
void RecenserAdministration() {}
