// The program path from the command line: the directory cut and the file-name helper must
// stay inside their buffers whatever the path holds.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/ProgramEntry.h"
#include "platform/System.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path(reinterpret_cast<char const*>(data), size);
    path = path.c_str();  // a command-line word ends at its first zero byte
    if (SetProgramDirectory(path.c_str())) {
        if (strlen(g_appPath) > path.size()) __builtin_trap();
        char save[64];
        GetSaveFilePath(save, sizeof(save), "Orvek2.data");
    }
    char const* name = System::ExtractFilename(path.c_str());
    if (name < path.c_str() || name > path.c_str() + path.size()) __builtin_trap();
    return 0;
}
