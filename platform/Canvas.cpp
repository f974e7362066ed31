/*
 * Reports the image's dimensions, or 0 when there is no image.
 */
#include "platform/Canvas.h"

#include "platform/MutableImage.h"

int Canvas::getWidth() const {
    return m_image ? m_image->GetWidth() : 0;
}

int Canvas::getHeight() const {
    return m_image ? m_image->GetHeight() : 0;
}
