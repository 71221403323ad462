// The frames of the managed entities' tabs that the display engine finds by
// tab identifier: registered at the console's start-up, withdrawn at its end.
#pragma once

void EnregistrerFramesEntites();
void RetirerFramesEntites();
