#pragma once

class BufferStream;

// One GL texture of a level, named by its texture id. Created empty by the texture
// manager's request, filled by LoadFromFile from one texture stream. A stream that is
// malformed (bad size, short data, a size mismatch) is refused: the texture keeps no image.
class Texture {
public:
    explicit Texture(int id);
    virtual ~Texture();

    // Reads and uploads one texture stream; always 0 (a refused stream uploads nothing).
    int LoadFromFile(BufferStream& stream);
    // Uploads a PVR version 2 file from memory; always 0.
    int LoadPVRFromBuffer(unsigned char* data, unsigned int size);
    // Draws one small quad with the texture so that the upload happens now.
    static void DisplayOnce(unsigned int name);
    virtual void GetParameters(unsigned int* name, unsigned int* width, unsigned int* height, bool* alpha);

    // Whether the last load uploaded an image (diagnostics and tests).
    bool HasImage() const { return m_hasImage; }

    int m_textureId;
    int m_archiveEntry;  // -1 until loaded
    unsigned int m_glName;
    bool m_hasAlpha;
    bool m_gradedAlpha;
    int m_width;
    int m_height;
    bool m_loaded;

private:
    bool UploadStreamPixels(int format, unsigned char const* data, int size);
    bool m_hasImage;
};

// Binds a texture straight to GL (not through the state cache) and makes the cache bind
// again on its next use of either unit.
void BindTextureDirect(unsigned int name);
// Sets GL_MODULATE on the active unit straight to GL and makes the cache set the texture
// environment again on its next use.
void TexEnvModulateDirect();
