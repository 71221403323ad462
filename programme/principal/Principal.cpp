// The process's main routine: the program file "norvane-console".
#include "programme/PointEntree.h"

int main(int argc, char** argv) { return ExecuterProgramme(argc, argv); }
