// String packs: the texts of the current language, resolved by text id at draw time.
#include "game/Main.h"

#include "engine/Lib.h"
#include "game/StringPack.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

char const* const Main::files[kLanguages] = {"TEXT_EN", "TEXT_DE", "TEXT_FR", "TEXT_IT",
                                             "TEXT_SP", "TEXT_JP", "TEXT_CH"};

// The new pack is read completely before the old one is freed: a missing or malformed
// pack leaves the current texts in place.
bool Main::LoadStringPack(int language) {
    if (language < 0 || language >= kLanguages) {
        System::Println("LoadStringPack: no string pack for language %d", language);
        return false;
    }
    if (m_lib == nullptr) {
        m_lib = new Lib();
    }
    if (m_lib->Open(files[language]) == 0) {
        System::Println("LoadStringPack: %s cannot be read; the current texts stay", files[language]);
        return false;
    }
    StringPackData pack;
    BufferStream* entry = m_lib->GetDataStream(0);
    bool ok = entry != nullptr && ReadStringPack(*entry, m_lib->GetSize(0), pack);
    m_lib->Close();
    if (!ok) {
        System::Println("LoadStringPack: %s holds no valid pack; the current texts stay", files[language]);
        return false;
    }
    delete[] m_stringOffsets;
    delete[] m_stringText;
    m_stringOffsets = pack.offsets;
    m_stringText = pack.text;
    m_stringCount = pack.count;
    m_stringTextUnits = pack.textUnits;
    return true;
}

uint16_t* Main::GetString(int id) {
    StringPackData pack;
    pack.offsets = m_stringOffsets;
    pack.text = m_stringText;
    pack.count = m_stringCount;
    pack.textUnits = m_stringTextUnits;
    return StringPackText(pack, id);
}
