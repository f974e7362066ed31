/*
 * Sets up and releases the state that the service components share.
 */
#include "Online/SkarnComponent.h"

#include "Online/Porting.h"

SkarnComponent::SkarnComponent() : m_observer(nullptr), m_kwi(0), m_uid(nullptr) {}

SkarnComponent::~SkarnComponent() {
    m_observer = nullptr;
    m_kwi = 0;
    delete[] m_uid;
    m_uid = nullptr;
}

void SkarnComponent::SetUID(const char* uid) {
    // Copied before the old text is freed, so GetUID()'s own pointer may be passed in.
    char* copy = SKN_API_STRNEW(uid);
    delete[] m_uid;
    m_uid = copy;
}
