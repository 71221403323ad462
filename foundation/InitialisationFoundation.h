// The start-up registrations of the foundation library, in the order of its
// units: the entry point runs it first, before any other library's. Running it
// again does nothing.
#pragma once

void InitialiserFoundation();
