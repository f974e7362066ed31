/*
 * Makes a temporary directory the program directory for the object's lifetime, then deletes it and
 * restores the old one.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>

#include "platform/ProgramEntry.h"

TempProgramDir::TempProgramDir() {
    m_savedAppPath = g_appPath;
    char pattern[] = "/tmp/corvane-test-XXXXXX";
    char* made = mkdtemp(pattern);
    m_path = made ? std::string(made) + "/" : std::string("/tmp/");
    SetProgramDirectory((m_path + "corvane").c_str());
}

TempProgramDir::~TempProgramDir() {
    // If mkdtemp failed, m_path is plain "/tmp/"; this prefix test keeps that from being deleted.
    if (m_path.rfind("/tmp/corvane-test-", 0) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    SetProgramDirectory(m_savedAppPath.c_str());
}

void TempProgramDir::WriteBin(std::string const& name, datakit::Bytes const& bytes) const {
    datakit::WriteFile(BinPath(name), bytes);
}
