// What the update client declares at start-up: its remote interfaces, the
// events of the update service's journal and its errors, so that readers
// re-create them by class name.
#pragma once

void RecenserMiseAJour();
