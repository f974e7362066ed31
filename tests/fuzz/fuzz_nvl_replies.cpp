// Reply texts of the overlay's account screens through their readers: the trophy list
// (records and fields into bounded buffers), the login reply's "gct" and "un" tokens, the
// advertisement feed's elements as the Login screen takes them (the first item, then each
// field into its own buffer), and a message title of reply 75 decoded from Base64 in place.
#include <cstdint>
#include <cstring>
#include <string>

#include "social/screens/NuveloStateLogin.h"
#include "social/screens/NuveloStateMenu.h"
#include "social/screens/NuveloTrophyInfo.h"

namespace {
void Check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    char const* text = reinterpret_cast<char const*>(data);
    int length = static_cast<int>(size);

    // The trophy list reads only the given bytes; its texts fit their reading buffers.
    int count = -1;
    TrophyInfo* list = processTrophyList(text, length, count);
    Check((list == nullptr) == (count == 0));
    for (int i = 0; i < count; ++i) {
        Check(strlen(list[i].name) < 128 && strlen(list[i].desc) < 128 && strlen(list[i].extra) < 128);
    }
    if (count > 0) {
        Check(HasTheTrophy(list, count, list[count - 1].id) == 1);
    }
    delete[] list;

    char stamp[NuveloStateLogin::kStampSize];
    char number[NuveloStateLogin::kStampSize];
    bool hasStamp = false, hasNumber = false;
    NuveloStateLogin::ReadLoginTokens(text, length, stamp, hasStamp, number, hasNumber);
    if (hasStamp) Check(strnlen(stamp, sizeof(stamp)) < sizeof(stamp));
    if (hasNumber) Check(strnlen(number, sizeof(number)) < sizeof(number));

    std::string xml(text, size);   // the feed as a terminated text
    char item[1024] = {};
    getXMLContent(item, xml.c_str(), "item", sizeof(item));
    Check(strnlen(item, sizeof(item)) < sizeof(item));
    char const* const tags[] = {"title", "description", "link", "fileType", "attachment_id", "times", ""};
    for (char const* tag : tags) {
        char field[10];
        memset(field, 0x55, sizeof(field));
        getXMLContent(field, item, tag, sizeof(field));
        if (tag[0] != '\0') Check(strnlen(field, sizeof(field)) < sizeof(field));
    }

    // A title buffer as the message list holds it (256 bytes), filled from the input.
    char title[256] = {};
    memcpy(title, text, size < sizeof(title) - 1 ? size : sizeof(title) - 1);
    NuveloStateMenu::DecodeMessageTitle(title, sizeof(title));
    Check(strnlen(title, sizeof(title)) < sizeof(title));
    return 0;
}
