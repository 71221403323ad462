// The start-up registration of the web service's publication-settings tab
// with the tabs engine. The banners are not registered here: the application
// object hands their factories to the main window.
#pragma once

void EnregistrerEcransServiceWebTS();
void RetirerEcransServiceWebTS();
