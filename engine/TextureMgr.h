#pragma once

class Lib;
class Main;
class Texture;

// The textures of a level: 512 slots filled from slot 0 upwards by RequestTextureId, loaded
// one per call of LoadTextures from the "game_textures" archive, then found by id through
// a table of 20,020 slot indices (FillIndexBuffer). A request beyond 512 slots, or an id
// whose absolute value is 20,020 or more, is refused (null). Lives with the game object.
class TextureMgr {
public:
    enum { kMaxTextures = 512, kMaxTextureId = 20020 };

    TextureMgr();
    ~TextureMgr();

    Texture* RequestTextureId(int id);
    void UnrequestTextureId(int id);
    // 0 when it stopped at max loads, 1 when no slot is left to load.
    int LoadTextures(int max);
    void FillIndexBuffer();
    Texture* GetTexture(int id);
    int GetTextureIndex(int id);
    void ReleaseTextures();
    void Reset();
    void Update() {}

    // The open "game_textures" archive that LoadTextures reads (the game object's shared
    // archive reader, set by the level loader while it loads textures).
    void SetArchive(Lib* lib) { m_lib = lib; }
    int GetTextureCount() const { return m_count; }

private:
    short* m_indexTable;
    Main* m_game;
    int m_count;
    Texture* m_textures[kMaxTextures];
    Lib* m_lib;
};
