// The program's start-up and shut-down sequences, above every library: what the entry point runs
// around the application object (and what the test that links every library
// runs too, so that both stay the same).
//
// `InitialiserProgramme`, in this order:
//   1. the process parameters (DefinirParametresProcessus), which the later
//      steps may read;
//   2. each library's start-up registration, lowest first: InitialiserFoundation,
//      RecenserSerialisation, RecenserCommunication, RecenserApplication,
//      InitialiserInternet, RecenserUserbase, InitialiserDrawing (the icon
//      font), InitialiserControls (the forms' lookup by name, the skinned
//      controls' style hooks), InitialiserGrid (the grid's recording canvas), InitialiserListparts (the
//      column chooser and statistics factories), RecenserAdministration,
//      InitialiserDialogs (the certificate and permissions windows),
//      InitialiserConsole (the console's own screens) (the later
//      subsystems add theirs here, in the order of building);
//   3. the product's option sets: their start values and their declaration
//      for loading (InitialiserOptionsProduit), then the loading of each
//      declared set's file (ChargerOptionsDeclarees).
//
// `FinaliserProgramme` is the last step of shut-down: the upper libraries
// withdraw their registrations, highest first (FinaliserConsole, FinaliserDialogs,
// FinaliserAdministration, FinaliserListparts, FinaliserGrid, FinaliserControls,
// FinaliserDrawing, FinaliserInternet), then every class registered
// for finalisation is finalised (early ones, the thread's, then the late
// ones), and the lists are discarded.
#pragma once

void InitialiserProgramme(int argc, const char* const* argv);
void FinaliserProgramme();
