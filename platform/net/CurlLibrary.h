// libcurl, opened with the first exchange or URL read rather than linked: a
// launch that sends nothing yet would otherwise load and bind libcurl and
// the two dozen libraries under it (TLS, HTTP/2, Kerberos, LDAP ...) and set
// up OpenSSL before its first screen. Every call into libcurl goes through
// this one table of its functions, named without their "curl_" prefix.
#pragma once

#include <curl/curl.h>

namespace pf {

#define QV_CURL_FUNCTIONS(X) \
    X(easy_cleanup)          \
    X(easy_getinfo)          \
    X(easy_init)             \
    X(easy_reset)            \
    X(easy_setopt)           \
    X(free)                  \
    X(getdate)               \
    X(global_init)           \
    X(multi_add_handle)      \
    X(multi_info_read)       \
    X(multi_init)            \
    X(multi_perform)         \
    X(multi_poll)            \
    X(multi_remove_handle)   \
    X(multi_wakeup)          \
    X(slist_append)          \
    X(slist_free_all)        \
    X(url)                   \
    X(url_cleanup)           \
    X(url_get)               \
    X(url_set)

struct CurlLibrary {
#define QV_CURL_POINTER(f) decltype(&::curl_##f) f = nullptr;
    QV_CURL_FUNCTIONS(QV_CURL_POINTER)
#undef QV_CURL_POINTER
};

// The library, opened on the first call (its global set-up is the network
// engine's), from
// whichever thread asks first; the others wait for it. A system without
// libcurl ends the process with a message, as a missing linked library
// would have at start.
const CurlLibrary& curlLibrary();

// A curl_url handle freed with the library's own function.
struct CurlURLFree {
    void operator()(CURLU* u) const { curlLibrary().url_cleanup(u); }
};

}  // namespace pf
