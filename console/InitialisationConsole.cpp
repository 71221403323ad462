#include "console/InitialisationConsole.h"

void InitialiserConsole() {}

void FinaliserConsole() {}
