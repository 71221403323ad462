/* The execution-time check of our duktape build: a heap's user data starts
   with its deadline (CLOCK_MONOTONIC, nanoseconds; 0 for none). Duktape asks
   it every few thousand instructions and stops the script with an error that
   the script cannot catch when it answers non-zero. */
#include <time.h>

int nv_duk_delai_depasse(void *udata) {
  const long long *echeance = (const long long *)udata;
  struct timespec t;
  if (!echeance || *echeance == 0) return 0;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec >= *echeance;
}
