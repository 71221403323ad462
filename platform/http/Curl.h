// libcurl, loaded on the first HTTP session rather than at every process
// start (it pulls some twenty libraries of its own: SSH, LDAP, Kerberos, IDN,
// HTTP/2...). Only this folder's sources call it, as nv::curl::curl_...
#pragma once

#include <curl/curl.h>
// curl.h checks the argument count of these two with function-like macros,
// which would also catch the table's wrappers of the same names.
#undef curl_easy_setopt
#undef curl_easy_getinfo

#include "platform/system/BibliothequeDifferee.h"

#define NV_FONCTIONS_CURL(X)                                                                           \
  X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_getinfo) \
  X(curl_easy_perform) X(curl_easy_pause) X(curl_multi_init) X(curl_multi_cleanup)                     \
  X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_poll)        \
  X(curl_multi_wakeup) X(curl_multi_info_read) X(curl_slist_append) X(curl_slist_free_all)

NV_BIBLIOTHEQUE_DIFFEREE(curl, "libcurl.so.4", NV_FONCTIONS_CURL)
