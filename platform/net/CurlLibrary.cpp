#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace pf {

const CurlLibrary& curlLibrary() {
    static const CurlLibrary lib = [] {
        CurlLibrary l;
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "libcurl cannot be opened: %s\n", dlerror());
            std::abort();
        }
#define QV_CURL_LOOKUP(f)                                             \
    l.f = reinterpret_cast<decltype(l.f)>(dlsym(handle, "curl_" #f)); \
    if (!l.f) {                                                       \
        std::fprintf(stderr, "libcurl lacks curl_%s\n", #f);          \
        std::abort();                                                 \
    }
        QV_CURL_FUNCTIONS(QV_CURL_LOOKUP)
#undef QV_CURL_LOOKUP
        return l;
    }();
    return lib;
}

}  // namespace pf
