#include "platform/http/Curl.h"

// curl's global set-up is not thread-safe: done once, with the loading.
NV_BIBLIOTHEQUE_DIFFEREE_CHARGEMENT(curl, "libcurl.so.4", NV_FONCTIONS_CURL, f.curl_global_init(CURL_GLOBAL_DEFAULT))
