// The application library's start-up registration: routes the translation
// layer's preferred languages to the system's lists, registers the remote
// interfaces this library declares, and publishes in the extension dictionary
// the services that lower libraries ask for (the scheduler of the
// interlocutors' maximum-wait checks). The program's start-up sequence
// (InitialisationProgramme.h) runs it after the communication library's;
// running it again changes nothing.
#pragma once

void RecenserApplication();
