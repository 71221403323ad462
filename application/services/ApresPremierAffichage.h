// Work that can wait for the console's first window: the writes of default
// settings a first start makes (a durable write each, up to a tenth of a
// second on a busy disk) are kept until the first frame is on the screen.
//
// The console's start opens the wait before its start-up; its main form ends
// it once its first frame is painted, and the program ends it anyway when the
// main loop is left (a start that never painted). Outside an open wait, a
// deferred work runs at once: a test or a program with no such window sees
// its writes made as before. Works run in the order given, each once.
#pragma once

#include <functional>

void OuvrirAttentePremierAffichage();
// Whether a wait is open: a work that holds its object alive while it waits
// is only made when it will wait.
bool AttentePremierAffichageOuverte();
void DiffererJusquAuPremierAffichage(std::function<void()> ATravail);
void TerminerAttentePremierAffichage();
