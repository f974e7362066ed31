/*
 * Reads textures out of the archive, a limited number per call. LoadTextures picks the next
 * unloaded slots and gets a stream for each, and LoadFromFile parses its header and passes the
 * data to the matching upload. The archive must be set beforehand, or nothing is loaded and the
 * result is 1.
 */
#include "engine/Lib.h"
#include "engine/Texture.h"
#include "engine/TextureFormat.h"
#include "engine/TextureMgr.h"
#include "platform/BoundedReader.h"
#include "platform/BufferStream.h"
#include "platform/DataStream.h"
#include "platform/System.h"

int Texture::LoadFromFile(BufferStream& stream) {
    int left = stream.GetSize() - stream.Tell();
    DataStream ds(stream, DataStream::LITTLE_ENDIAN_ORDER);
    BoundedReader in(ds, left);
    m_width = in.S16();
    m_height = in.S16();
    int format = in.S32();
    int size = in.S32();
    m_hasImage = false;
    // Checked before the allocation, so the size field cannot ask for more memory than the stream
    // can fill.
    if (!in.Ok() || size < 0 || size > in.Remaining()) {
        System::Println("Texture::LoadFromFile: texture %d: header or data size does not fit the stream (%d bytes)",
                        m_textureId, size);
    } else if (format == TEXFMT_PVR) {
        unsigned char* block = new unsigned char[size > 0 ? size : 1];
        if (in.Bytes(block, size)) {
            LoadPVRFromBuffer(block, (unsigned int)size);
        }
        // GL has copied the texels by the time the upload returns, so the block can go.
        delete[] block;
    } else if (format >= TEXFMT_RGB565 && format <= TEXFMT_RGB888) {
        unsigned char* block = new unsigned char[size > 0 ? size : 1];
        if (in.Bytes(block, size)) {
            UploadStreamPixels(format, block, size);
        }
        delete[] block;
    } else {
        System::Println("Texture::LoadFromFile: texture %d: unknown format %d", m_textureId, format);
    }
    DisplayOnce(m_glName);
    return 0;
}

// With five textures pending and max 2, successive calls return 0, 0 and 1. A max of 0 or less
// never equals the count, so everything is loaded in one call.
int TextureMgr::LoadTextures(int max) {
    int loaded = 0;
    for (int i = 0; i < kMaxTextures; ++i) {
        Texture* t = m_textures[i];
        if (t == nullptr || t->m_loaded || t->m_textureId < 0) {
            continue;
        }
        if (m_lib == nullptr) {
            continue;
        }
        int k = m_lib->GetFileMappingId(t->m_textureId);
        if (k <= 0) {
            continue;
        }
        BufferStream* s = m_lib->GetDataStream(k);
        if (s == nullptr) {
            continue;  // an empty or unreadable entry stays unloaded
        }
        t->m_archiveEntry = k;
        t->LoadFromFile(*s);
        // Set for a refused stream too, so that it is not read again on the next call.
        t->m_loaded = true;
        ++loaded;
        if (loaded == max) {
            return 0;
        }
    }
    return 1;
}
