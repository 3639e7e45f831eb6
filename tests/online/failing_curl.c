/* A library with every function the HTTP read resolves, whose global set-up
   fails: a libcurl that is present but broken. None of the others may run. */
#include <stdlib.h>

int curl_global_init(long flags) {
  (void)flags;
  return 2; /* CURLE_FAILED_INIT */
}

#define NOT_TO_BE_CALLED(name) \
  void name(void) {            \
    abort();                   \
  }
NOT_TO_BE_CALLED(curl_easy_init)
NOT_TO_BE_CALLED(curl_easy_setopt)
NOT_TO_BE_CALLED(curl_easy_perform)
NOT_TO_BE_CALLED(curl_easy_cleanup)
NOT_TO_BE_CALLED(curl_slist_append)
NOT_TO_BE_CALLED(curl_slist_free_all)
NOT_TO_BE_CALLED(curl_url)
NOT_TO_BE_CALLED(curl_url_set)
NOT_TO_BE_CALLED(curl_url_cleanup)
