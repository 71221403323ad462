#include "programme/InitialisationProgramme.h"

#include "application/InitialisationApplication.h"
#include "application/information/LigneDeCommande.h"
#include "application/settings/OptionsDynamiques.h"
#include "application/settings/OptionsProduit.h"
#include "communication/InitialisationCommunication.h"
#include "database/InitialisationDatabase.h"
#include "foundation/InitialisationFoundation.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "internet/InitialisationInternet.h"
#include "serialisation/Serialisation.h"

void InitialiserProgramme(int argc, const char* const* argv) {
  DefinirParametresProcessus(argc, argv);
  InitialiserFoundation();
  RecenserSerialisation();
  RecenserCommunication();
  RecenserApplication();
  RecenserDatabase();
  InitialiserInternet();
  InitialiserOptionsProduit();
  ChargerOptionsDeclarees();
}

void FinaliserProgramme() {
  // The upper libraries withdraw what they registered, highest first.
  FinaliserInternet();
  TClasseFinalisable::FinaliserFinProgramme();
}
