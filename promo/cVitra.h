#pragma once
#include <cstdint>

// The catalogue's one controller, reached by every part of the module through
// s_vitraInstance. Create it with new (VITRA_TAG); it holds the 512 KiB work buffer, so
// it never lives on the stack.
//
// STUB(promo): only the folders and the shared work buffer exist so far; the state
// machine, pages, fonts, renderer and downloads are missing.
class cVitra {
public:
    static int const kWorkBufferSize = 524288;

    static cVitra* s_vitraInstance;

    // Copies both folders; sets s_vitraInstance.
    cVitra(char const* dataFolder, char const* saveFolder, int language);
    ~cVitra();

    char const* getPathRes() const { return m_dataFolder; }  // the catalogue's data folder
    char const* getPathRMS() const { return m_saveFolder; }  // where it keeps its own files
    int language() const { return m_language; }

    // Shared by the module's file readers on the frame thread.
    unsigned char* workBuffer() { return m_workBuffer; }

private:
    cVitra(cVitra const&) = delete;
    cVitra& operator=(cVitra const&) = delete;

    char* m_dataFolder;
    char* m_saveFolder;
    int m_language;
    unsigned char m_workBuffer[kWorkBufferSize];
};
