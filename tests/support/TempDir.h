#pragma once
#include <string>

#include "tools/datakit/DataKit.h"

// A fresh directory made the program directory (g_appPath) for one test; removed with its
// files afterwards. The previous program directory comes back on destruction.
class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();
    std::string const& path() const { return m_path; }  // ends with '/'
    // Writes name + ".bin" into the directory, as the program's relative names expect.
    void WriteBin(std::string const& name, datakit::Bytes const& bytes) const;
    std::string BinPath(std::string const& name) const { return m_path + name + ".bin"; }

private:
    std::string m_path;
    std::string m_savedAppPath;
};
