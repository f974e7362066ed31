// "profile.sav" and "trophy.sav" of the social overlay: the input as both files, through all
// six operations; what the saves write must read back.
#include <cstdint>
#include <cstring>

#include "social/CNuvelo.h"
#include "tests/fuzz/NvlFuzzDir.h"

// The same bytes go in as both files, so the reads face arbitrary content first and the
// write-then-read checks start from whatever state that left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NvlFuzzFile("profile.sav", data, size);
    NvlFuzzFile("trophy.sav", data, size);
    // The two capacities run against each other: 1 pairs with 64, 17 with 48 and 64 with 1, so
    // both stay within the 64-byte arrays.
    int const sizes[] = {1, 4, 16, 17, 64};
    for (int nameSize : sizes) {
        char name[64];
        char password[64];
        int stamp = 0;
        if (CNuvelo::ReadUserInfo(name, nameSize, password, 64 - nameSize + 1, &stamp) == 1) {
            if (strlen(name) >= static_cast<size_t>(nameSize) || strlen(password) > 16) __builtin_trap();
        }
    }
    int account = CNuvelo::ReadTrophyAccount();
    delete[] CNuvelo::LoadTrophyData(account);
    // The first byte gives -8 to 1012 in steps of 4, reaching both sides of the 0 to 1004 range
    // checked below: 2 gives 0, 253 gives 1004 and 254 gives 1008.
    int index = size > 0 ? static_cast<int>(data[0]) * 4 - 8 : 0;
    CNuvelo::NotifyTrophy(index);
    unsigned char* flags = CNuvelo::LoadTrophyData(CNuvelo::ReadTrophyAccount());
    if (flags != nullptr && index >= 0 && index < 1005 && flags[index] != 1) __builtin_trap();
    delete[] flags;
    CNuvelo::BindTrophyAccount(account);
    if (CNuvelo::ReadTrophyAccount() != account) __builtin_trap();

    // At most 16 bytes are copied into 17 zeroed ones, so the name stays terminated.
    char name[17] = {};
    size_t n = size < 16 ? size : 16;
    memcpy(name, data, n);
    if (CNuvelo::SaveUserInfo(size % 2 == 0, name, "pw", static_cast<int>(size)) == 1) {
        char back[17];
        char password[17];
        if (CNuvelo::ReadUserInfo(back, 17, password, 17, nullptr) != 1 || strcmp(back, name) != 0) __builtin_trap();
    }
    return 0;
}
