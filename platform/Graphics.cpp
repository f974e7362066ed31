#include "platform/Graphics.h"

#include "platform/MutableImage.h"

Graphics::Graphics() : m_image(nullptr), m_clipX(0), m_clipY(0), m_clipWidth(0), m_clipHeight(0) {
}

void Graphics::SetImage(MutableImage* image) {
    m_image = image;
    m_clipX = 0;
    m_clipY = 0;
    m_clipWidth = image ? image->GetWidth() : 0;
    m_clipHeight = image ? image->GetHeight() : 0;
}
