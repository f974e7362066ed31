#pragma once

class MutableImage;

// STUB(images): no software blitters. The screen's Graphics16 exists and is bound to the
// screen image with a clip of the whole image; nothing draws through it.
class Graphics {
public:
    Graphics();
    virtual ~Graphics() {}
    void SetImage(MutableImage* image);
    MutableImage* GetImage() const { return m_image; }
    int GetClipX() const { return m_clipX; }
    int GetClipY() const { return m_clipY; }
    int GetClipWidth() const { return m_clipWidth; }
    int GetClipHeight() const { return m_clipHeight; }

protected:
    MutableImage* m_image;
    int m_clipX, m_clipY, m_clipWidth, m_clipHeight;
};

class Graphics16 : public Graphics {
};
