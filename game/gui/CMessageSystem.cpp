#include "game/gui/CMessageSystem.h"

#include "game/gui/CMessage.h"

CMessageSystem::CMessageSystem() : m_visible(false) {
    // STUB(mission-flow): creates no message and stores no game object.
}

CMessageSystem::~CMessageSystem() {
    // Deletes the whole chain reached through the next links.
    while (m_message != nullptr) {
        CMessage* next = m_message->m_next;
        delete m_message;
        m_message = next;
    }
}

int CMessageSystem::PushMessage(int, int, int, int, bool) {
    // STUB(mission-flow): shows nothing.
    return 0;
}

int CMessageSystem::PushMessage(unsigned short const*, int, int, int, bool, int, unsigned short const*) {
    // STUB(mission-flow): shows nothing.
    return 0;
}

CMessage* CMessageSystem::PopMessage(bool) {
    // STUB(mission-flow): hides nothing and stops no voice.
    return nullptr;
}

void CMessageSystem::Update() {
    // STUB(mission-flow): advances no message.
}

void CMessageSystem::Render() {
    // STUB(mission-flow): draws no box.
}

int CMessageSystem::GetSound() {
    // STUB(mission-flow): no message made.
    return -1;
}

void CMessageSystem::EndCurrentMessage() {
    // STUB(mission-flow): no message made.
}

// STUB(mission-flow): the defaults are kept, but no message exists to take them at once.
void CMessageSystem::SetCurrentFont(int font) { m_font = font; }
void CMessageSystem::SetCurrentTime(int time) { m_time = time; }
void CMessageSystem::SetPosition(int x, int y) {
    m_x = x;
    m_y = y;
}
void CMessageSystem::SetFlags(int flags) { m_flags = flags; }
