// Program initialisation of the product's option sets: each global record
// restarts from its compiled defaults (the debug set from its debug start
// values when the library option `debug` is already set as it begins), and the five sets on
// the global records are declared for start-up loading (ChargerOptionsDeclarees,
// chained on the graphical application's initialise step).
#pragma once

void InitialiserOptionsProduit();
