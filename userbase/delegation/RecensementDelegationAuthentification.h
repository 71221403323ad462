// The classes of delegated authentication that the console reads from remote
// data: the four parameter classes, whose meta-information carries their
// instantiators, and the servers' descriptions of delegated authentication.
#pragma once

// Declares them all; called once at start-up, in the order of the libraries.
void RecenserDelegationAuthentification();
