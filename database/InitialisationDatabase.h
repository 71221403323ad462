// The database library's start-up registration: declares, in the
// meta-information registry, what readers re-create by name (the exceptions
// and results of base files, the modification commands under their aliases,
// the interfaces of those aliases) and registers the remote interfaces it
// declares. The program's start-up sequence (InitialisationProgramme.h) runs
// it after the application library's; running it again changes nothing.
#pragma once

void RecenserDatabase();
