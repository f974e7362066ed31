// Request blobs: any text decodes inside its buffer, and every byte string survives the
// encode-decode round trip.
#include <cstdint>
#include <cstring>
#include <string>

#include "Online/Porting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    uint8_t* bytes = nullptr;
    int count = SSEncDec_Blob2ByteArray(&bytes, text.c_str());
    if (count < 0 || static_cast<size_t>(count) > strlen(text.c_str())) __builtin_trap();
    delete[] bytes;

    char* blob = SSEncDec_ByteArray2Blob(data, static_cast<int>(size));
    uint8_t* back = nullptr;
    int backCount = SSEncDec_Blob2ByteArray(&back, blob);
    if (static_cast<size_t>(backCount) != size || (size > 0 && memcmp(back, data, size) != 0)) __builtin_trap();
    delete[] back;
    delete[] blob;
    return 0;
}
