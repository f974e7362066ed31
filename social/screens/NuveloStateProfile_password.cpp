// The profile's password form: three masked fields, checked here before the change is sent;
// the new password is kept by the user object and in "profile.sav".
#include <cstdio>
#include <cstring>

#include "social/CNuvelo.h"
#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateProfile.h"
#include "social/shell/NuveloMenu.h"

namespace {

const int kStringPasswordChanged = 191;
const int kStringDone = 241;
const int kStringWrongPassword = 142;

struct PasswordField {
    int id;
    int title;
    int y;
};
// The order has to match the fields array in PaintChangePwd, which pairs entry i here with typed
// text i; swap two entries in one place and the stars of one password appear in another's box.
const PasswordField kFields[] = {{NuveloStateProfile::kItemOldPassword, 48, 74},
                                 {NuveloStateProfile::kItemNewPassword, 49, 130},
                                 {NuveloStateProfile::kItemConfirmation, 50, 186}};

nuvelo::_TouchRect MakeRect(int x, int y, int w, int h) {
    nuvelo::_TouchRect r;
    r.Set(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
    return r;
}

// strcmp may not be given a null pointer, so a missing text becomes an empty one. In
// CheckAndSendPassword the typed old password is not empty by the time it is compared, so a null
// stored password counts as a wrong one.
char const* Str(char const* text) {
    return text != nullptr ? text : "";
}

}  // namespace

void NuveloStateProfile::BuildPasswordMenu() {
    m_passwordMenu = new NuveloMenu(0, 0);
    for (PasswordField const& f : kFields) {
        m_passwordMenu->AddMenuItem(this, f.id, nuvelo::GetString(f.title, -1), MakeRect(56, f.y, 368, 54));
        if (NuveloMenuItem* item = m_passwordMenu->GetItemById(f.id)) {
            item->SetPic(0, 83, 56, f.y + 22);
            item->SetFont(6, -1);
            item->SetTitlePos(8, 5, 20, 0);
        }
    }
    m_passwordMenu->AddMenuItem(this, kItemPasswordOk, nuvelo::GetString(51, -1), MakeRect(368, 277, 113, 38));
    if (NuveloMenuItem* ok = m_passwordMenu->GetItemById(kItemPasswordOk)) {
        ok->SetPic(0, 99, 0, 0);
        ok->SetSelPic(0, 100, 0, 0);
        ok->SetFont(5, -1);
    }
}

void NuveloStateProfile::OpenPasswordForm() {
    // All three buffers are wiped to the end, so the form opens empty and nothing typed on an
    // earlier visit can be sent or drawn as stars.
    memset(m_oldPassword, 0, sizeof(m_oldPassword));
    memset(m_newPassword, 0, sizeof(m_newPassword));
    memset(m_confirmation, 0, sizeof(m_confirmation));
    EnableGo(false);
    if (NuveloMenuItem* back = m_menu->GetItemById(0)) {
        back->SetTitle(nuvelo::GetString(0, -1));
    }
    m_subState = PROFILE_PASSWORD;
}

void NuveloStateProfile::PasswordMenuItem(int id) {
    switch (id) {
    case 0:
        EnableGo(true);
        if (NuveloMenuItem* back = m_menu->GetItemById(0)) {
            back->SetTitle("");
        }
        m_subState = PROFILE_MAIN;
        break;
    case kItemOldPassword:
        // The limit is one below kNameSize, leaving a place for the closing zero; PaintChangePwd
        // caps its row of stars at the same length.
        PushEdit(48, m_oldPassword, true, kNameSize - 1);
        break;
    case kItemNewPassword:
        PushEdit(49, m_newPassword, true, kNameSize - 1);
        break;
    case kItemConfirmation:
        PushEdit(50, m_confirmation, true, kNameSize - 1);
        break;
    case kItemPasswordOk:
        CheckAndSendPassword();
        break;
    default:
        break;
    }
}

void NuveloStateProfile::CheckAndSendPassword() {
    char const* text = nullptr;
    // The first test that fails picks the message, so the order decides what the player is told:
    // an old password that is empty, then wrong, then an empty new one, then refused input, and a
    // differing confirmation last. The old password is compared with the stored one here, so a
    // mistyped one costs no request.
    if (m_oldPassword[0] == '\0') {
        text = GetErrorString(1001);
    } else if (strcmp(m_oldPassword, Str(m_sk_user->getPassword())) != 0) {
        text = nuvelo::GetString(kStringWrongPassword, -1);
    } else if (m_newPassword[0] == '\0') {
        text = GetErrorString(1002);
    } else if (!CheckInput(m_newPassword) || !CheckInput(m_oldPassword) || !CheckInput(m_confirmation)) {
        text = GetErrorString(1003);
    } else if (strcmp(m_newPassword, m_confirmation) != 0) {
        text = GetErrorString(1000);
    }
    if (text != nullptr) {
        ShowError(text, PROFILE_PASSWORD);
        return;
    }
    // Both typed passwords equal the stored one at this point, so there is nothing to send or save
    // and success is reported at once.
    if (strcmp(m_newPassword, m_oldPassword) == 0) {
        ShowMessage(kStringDone, nuvelo::GetString(kStringPasswordChanged, -1), PROFILE_PASSWORD);
        m_passwordDone = true;
        return;
    }
    m_prevSubState = PROFILE_PASSWORD;
    m_subState = PROFILE_PROCESS;
    m_sk_user->sendChangePassword(m_sk_user->getUserName(), m_oldPassword, m_newPassword, m_confirmation);
}

void NuveloStateProfile::OnPasswordChanged() {
    nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Change password OK!\n");
    // The new password is taken from the form, not from a reply, so m_newPassword must stay
    // untouched while the request runs. It is set on the user before SaveProfile, whose argument
    // is read back through getPassword; the other way round the old password would be saved.
    m_sk_user->setPassword(m_newPassword);
    SaveProfile(m_sk_user->getUserName(), m_sk_user->getPassword());
    ShowMessage(kStringDone, nuvelo::GetString(kStringPasswordChanged, -1), PROFILE_PASSWORD);
    m_passwordDone = true;
}

bool NuveloStateProfile::HandleEventChangePwd(nuvelo::_event event) {
    return m_passwordMenu->HandleEvent(event);
}

void NuveloStateProfile::PaintChangePwd() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* menu = m_handler->GetASprite(0);
    if (g == nullptr || menu == nullptr) {
        return;
    }
    PaintPage(false, 2, 47);
    m_passwordMenu->Repaint(m_handler);
    if (CNuveloFont* font = m_handler->GetFont(3)) {
        char const* fields[] = {m_oldPassword, m_newPassword, m_confirmation};
        for (int i = 0; i < 3; ++i) {
            NuveloMenuItem* item = m_passwordMenu->GetItemById(kFields[i].id);
            if (item == nullptr) continue;
            nuvelo::_TouchRect r = item->GetRect();
            // Filled with zeros first, so the stars end in a closing zero: a password of five
            // characters gives five stars and the rest stays zero.
            char stars[kNameSize] = {};
            memset(stars, '*', strnlen(fields[i], kNameSize - 1));
            font->DrawString(g, stars, r.x + 10, r.y + r.height / 2 + 12, 2);
        }
    }
    NuveloState::Paint();
}
