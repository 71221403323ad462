// The console's places and families pop-ups and its families editor, lent to
// the users list of the user-base screens (which sits below the console).
#pragma once

// Registers them; called at start-up (and by tests that open them).
void EnregistrerChoixAttributsUtilisateursBU();
