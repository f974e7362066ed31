/*
 * Keeps a single CMessage and refills it on each push, so a new message replaces the shown one and
 * nothing queues. Update and Render pass the game object on and run the message only while
 * m_visible is set; the flag drops when the message reports its time is up, or on a pop. The
 * setters change both the stored defaults and the live message.
 */
#include "game/gui/CMessageSystem.h"

#include "game/Main.h"
#include "game/gui/CMessage.h"

CMessageSystem::CMessageSystem() : m_visible(false) {
    m_message = new CMessage(-1, m_font, m_time, m_x, m_y, m_flags);
}

CMessageSystem::~CMessageSystem() {
    // Deletes the whole chain reached through the next links.
    while (m_message != nullptr) {
        // The link is read before the delete, as it lives in the object being freed.
        CMessage* next = m_message->m_next;
        delete m_message;
        m_message = next;
    }
}

int CMessageSystem::PushMessage(int textId, int face, int sound, int flags, bool) {
    if (m_message == nullptr) return 0;
    // Pushing the id already on screen is refused, so a repeated trigger does not restart its
    // fade. Once hidden, the same id can be shown again.
    if (m_visible && m_message->m_textId == textId) return 0;
    if (m_game != nullptr && m_game->m_leftHanded) {
        // The else chain swaps one flag only; separate tests would turn 1 into 2 and straight back
        // into 1.
        if (flags & CMessage::FLAG_LEFT) {
            flags = (flags & ~CMessage::FLAG_LEFT) | CMessage::FLAG_RIGHT;
        } else if (flags & CMessage::FLAG_RIGHT) {
            flags = (flags & ~CMessage::FLAG_RIGHT) | CMessage::FLAG_LEFT;
        } else if (flags & CMessage::FLAG_LEFT_SECOND) {
            flags = (flags & ~CMessage::FLAG_LEFT_SECOND) | CMessage::FLAG_RIGHT_SECOND;
        } else if (flags & CMessage::FLAG_RIGHT_SECOND) {
            flags = (flags & ~CMessage::FLAG_RIGHT_SECOND) | CMessage::FLAG_LEFT_SECOND;
        }
    }
    m_message->m_game = m_game;
    m_message->Start(face);
    m_message->SetMsg(textId);
    m_message->SetFace(face);
    m_message->SetSound(sound);
    m_message->SetFlags(flags);
    // Clears the weapon of an earlier kill line, which would make Render draw that form.
    m_message->SetWeapon(-1);
    m_visible = true;
    return 1;
}

int CMessageSystem::PushMessage(unsigned short const* text, int face, int sound, int flags, bool, int weapon,
                                unsigned short const* text2) {
    // Unlike the id form, this one neither refuses repeats nor swaps sides for left-handed play.
    if (m_message == nullptr) return 0;
    m_message->m_game = m_game;
    m_message->Start(face);
    m_message->SetMsg(text);
    m_message->SetMsg2(text2);
    m_message->SetFace(face);
    m_message->SetSound(sound);
    m_message->SetFlags(flags);
    m_message->SetWeapon(weapon);
    m_visible = true;
    return 1;
}

CMessage* CMessageSystem::PopMessage(bool stopSound) {
    if (m_message == nullptr) return nullptr;
    m_visible = false;
    if (stopSound && m_game != nullptr && m_message->GetSound() >= 0) m_game->StopSFX(m_message->GetSound(), -1, 0);
    // The message stays owned by this object, so the caller must not delete it.
    return m_message;
}

void CMessageSystem::Update() {
    if (!m_visible || m_message == nullptr) return;
    m_message->m_game = m_game;
    if (m_message->Update()) m_visible = false;
}

void CMessageSystem::Render() {
    if (!m_visible || m_message == nullptr) return;
    m_message->m_game = m_game;
    m_message->Render();
}

int CMessageSystem::GetSound() { return m_message != nullptr ? m_message->GetSound() : -1; }

void CMessageSystem::EndCurrentMessage() {
    // With a time of 2000 and 700 elapsed the clock jumps to 2700, so the next Update hides the
    // box at once, without a fade-out.
    if (m_message != nullptr) m_message->AddTime(m_message->GetTime());
}

void CMessageSystem::SetCurrentFont(int font) {
    m_font = font;
    if (m_message != nullptr) m_message->SetFont(font);
}

void CMessageSystem::SetCurrentTime(int time) {
    m_time = time;
    if (m_message != nullptr) m_message->SetTime(time);
}

void CMessageSystem::SetPosition(int x, int y) {
    m_x = x;
    m_y = y;
    if (m_message != nullptr) m_message->SetPos(x, y);
}

void CMessageSystem::SetFlags(int flags) {
    // Used for the current message only until the next push, which sets its own flags.
    m_flags = flags;
    if (m_message != nullptr) m_message->SetFlags(flags);
}
