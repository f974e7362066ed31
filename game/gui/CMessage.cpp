#include "game/gui/CMessage.h"

CMessage::CMessage(int textId, int font, int time, int x, int y, int flags)
    : m_x(x), m_y(y), m_time(time), m_textId(textId), m_font(font), m_flags(flags) {
    // STUB(mission-flow): stores no game object.
}

void CMessage::Start(int) {
    // STUB(mission-flow): starts no fade or voice.
}

bool CMessage::Update() {
    // STUB(mission-flow): advances no fade; the message is never over.
    return false;
}

void CMessage::Render() {
    // STUB(mission-flow): draws no box.
}

void CMessage::SetMsg(int) {
    // STUB(mission-flow): keeps the text.
}

void CMessage::SetMsg(unsigned short const*) {
    // STUB(mission-flow): copies no text.
}

void CMessage::SetMsg2(unsigned short const*) {
    // STUB(mission-flow): copies no text.
}
