/*
 * Holds a level's textures in an array of slots and finds them by id. Requests fill the slots from
 * the front, and FillIndexBuffer then records which slot each id has, so that GetTexture needs no
 * search. That table is a snapshot: it has to be filled again after textures are requested or
 * released.
 */
#include "engine/TextureMgr.h"

#include "engine/GameLink.h"
#include "engine/Texture.h"
#include "platform/System.h"

TextureMgr::TextureMgr() : m_indexTable(nullptr), m_game(g_gameLink.game), m_count(0), m_textures(), m_lib(nullptr) {}

TextureMgr::~TextureMgr() {
    m_game = nullptr;
    ReleaseTextures();
    delete[] m_indexTable;
    m_indexTable = nullptr;
}

Texture* TextureMgr::RequestTextureId(int id) {
    // An id already present returns the same object, even when the slots are full; requests are
    // not counted.
    for (int i = 0; i < kMaxTextures; ++i) {
        if (m_textures[i] != nullptr && m_textures[i]->m_textureId == id) {
            return m_textures[i];
        }
    }
    if (id <= -kMaxTextureId || id >= kMaxTextureId) {
        System::Println("TextureMgr::RequestTextureId: texture id %d out of range", id);
        return nullptr;
    }
    if (m_count >= kMaxTextures) {
        System::Println("TextureMgr::RequestTextureId: all %d texture slots in use (id %d)", kMaxTextures, id);
        return nullptr;
    }
    Texture* t = new Texture(id);
    m_textures[m_count++] = t;
    return t;
}

void TextureMgr::UnrequestTextureId(int id) {
    int slot = GetTextureIndex(id);
    if (slot >= 0) {
        // Marking it loaded makes LoadTextures pass it over; the slot stays taken.
        m_textures[slot]->m_loaded = true;
    }
}

void TextureMgr::FillIndexBuffer() {
    if (m_indexTable == nullptr) {
        m_indexTable = new short[kMaxTextureId];
    }
    for (int i = 0; i < kMaxTextureId; ++i) m_indexTable[i] = -1;
    for (int i = 0; i < m_count && i < kMaxTextures; ++i) {
        Texture* t = m_textures[i];
        if (t == nullptr) continue;
        int id = t->m_textureId;
        int key = id < 0 ? -id : id;  // ids are range-checked on request
        if (key >= 0 && key < kMaxTextureId) {
            // Negative ids are filed under their absolute value: if both 7 and -7 are present, the
            // later slot wins.
            m_indexTable[key] = (short)i;
        }
    }
}

Texture* TextureMgr::GetTexture(int id) {
    if (m_indexTable == nullptr || id < 0 || id >= kMaxTextureId) {
        return nullptr;
    }
    int slot = m_indexTable[id];
    if (slot < 0 || slot >= kMaxTextures) {
        return nullptr;
    }
    return m_textures[slot];
}

// Searches the slots themselves, so it works before FillIndexBuffer and tells 7 from -7.
int TextureMgr::GetTextureIndex(int id) {
    for (int i = 0; i < kMaxTextures; ++i) {
        if (m_textures[i] != nullptr && m_textures[i]->m_textureId == id) {
            return i;
        }
    }
    return -1;
}

void TextureMgr::ReleaseTextures() {
    for (int i = 0; i < kMaxTextures; ++i) {
        delete m_textures[i];
        m_textures[i] = nullptr;
    }
    m_count = 0;
}

// Empties the slots without deleting the textures, unlike ReleaseTextures.
void TextureMgr::Reset() {
    for (int i = 0; i < kMaxTextures; ++i) m_textures[i] = nullptr;
    m_count = 0;
}
