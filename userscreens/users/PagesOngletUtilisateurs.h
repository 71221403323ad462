// The makers of the users tab's pages, registered at start-up: the users
// list, the usage profiles and the assignments in the profiles.
#pragma once

void EnregistrerPagesOngletUtilisateurs();
void RetirerPagesOngletUtilisateurs();
