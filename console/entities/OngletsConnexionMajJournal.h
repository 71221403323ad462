// The frames of three tabs of the managed entities, registered with the tabs
// engine at start-up: the connection parameters ("PARAMETRESPUBLICATION") of
// the controller client and of a web-publication server, and the update
// settings ("MISEAJOUR") and operations journal ("JOURNALADMIN") of a
// web-publication server.
#pragma once

void EnregistrerOngletsConnexionMajJournal();
void RetirerOngletsConnexionMajJournal();
