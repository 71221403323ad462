// The communication library's start-up registration: declares, in the
// meta-information registry, the classes that readers re-create by name
// (remote-service proxies, annex-data managers, the exceptions of the
// interlocutors, serialisable ciphers). `main` calls it once, after the
// foundation's and the serialisation library's registrations; calling it
// again changes nothing. It also keeps the heap's large blocks for the next
// large message (see the unit).
#pragma once

void RecenserCommunication();
