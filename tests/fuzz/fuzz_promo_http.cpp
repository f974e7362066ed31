// The catalogue's answer reader on arbitrary bytes, fed in pieces of the size the first
// byte gives: the header, its status and Location, and the body against a small buffer.
#include <cstdint>
#include <cstring>

#include "promo/VitraNet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 18) return 0;
    VitraMemorySource source(data + 1, size - 1, data[0] % 64 + 1);
    static char header[kVitraHeaderLimit + 1];
    if (VitraReadHeader(source, header, sizeof header) < 0) return 0;
    (void)VitraStatus(header);
    char link[kVitraLinkLimit + 1];
    if (VitraFindLocation(header, link, sizeof link)) (void)VitraLinkAllowed(link, strlen(link));
    static unsigned char body[4096];
    int const n = VitraReadBody(source, header, body, sizeof body);
    if (n > 0 && static_cast<size_t>(n) <= sizeof body) {
        (void)VitraLinkAllowed(reinterpret_cast<char*>(body), static_cast<size_t>(n));
        (void)VitraConfigValid(body, n);
        (void)VitraPackageValid(body, n);
    }
    return 0;
}
