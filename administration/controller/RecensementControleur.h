// The start-up registration of the controller client's units: the remote
// interfaces they declare.
#pragma once

void RecenserControleur();
