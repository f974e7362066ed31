/*
 * Runs the login session: it sends login, keep-alive and logout, and holds the state their replies
 * change. A login reply stores the user id and m_timeStamp, which SendSessionRequest puts into
 * later keep-alive and logout requests. Update is the regular driver: it sends a keep-alive when
 * one is due, then lets the base class work on the running request.
 */
#include "social/Online/NuveloLogin.h"

#include <cstring>

#include "social/Online/NuveloPorting.h"

namespace nuvelo {

SkarnLogin::SkarnLogin() : m_timeStamp(0), m_loggedIn(false), m_lastKeepAlive(0), m_userName() {}

SkarnLogin::~SkarnLogin() {
    m_timeStamp = 0;
    m_loggedIn = false;
    m_lastKeepAlive = 0;
}

int SkarnLogin::SendLogin(const char* user, const char* password, int t, int o, bool n, const char* d, const char* l,
                          const char* udid) {
    if (user == nullptr || password == nullptr) {
        ReportFailure(15, -100);
        return 0;
    }
    // The name is kept before the request goes out, cut to 15 characters, so GetUserName gives the
    // last name tried even when the login fails. The request itself carries the full name.
    SKN_API_STRNCPY(m_userName, user, kUserNameSize - 1);
    m_userName[kUserNameSize - 1] = '\0';
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|p|%s", 15, static_cast<int>(m_kwi), user, password);
    // The optional fields open with '|' because the text so far ends in a bare value; the closing
    // '|' comes with the version field.
    if (o > 0) text.Append("|o|%d", o);
    if (d != nullptr) text.Append("|d|%s", d);
    if (udid != nullptr) text.Append("|udid|%s", udid);
    text.Append("|un|1");
    text.Append("|n|%d|l|%s", n ? 1 : 0, SknStr(l));
    text.Append("|t|%d", t);
    text.Append("|ver|1.1.1|");
    text.CheckValues({user, password, d, l, udid});
    // The text holds the password: the debug line names the request and the user only.
    SKN_DEBUG_OUT("[Login] request 15 for %s\n", user);
    return SendRequest(15, text) ? 1 : 0;
}

int SkarnLogin::SendSessionRequest(int functionId) {
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|t|%d|", functionId, static_cast<int>(m_kwi), SknStr(m_uid), static_cast<int>(m_timeStamp));
    text.CheckValues({m_uid});
    return SendRequest(functionId, text) ? 1 : 0;
}

int SkarnLogin::SendLogout() {
    // Cleared before the reply arrives, so no keep-alive falls due while the logout is under way.
    m_loggedIn = false;
    SKN_DEBUG_OUT("[Logout] request 17 for %s\n", SknStr(m_uid));
    return SendSessionRequest(17);
}

int SkarnLogin::SendKeepAlive() {
    // Stamped before sending, so a keep-alive that fails is tried again only after another full
    // interval.
    m_lastKeepAlive = SKN_API_GET_TIME();
    SKN_DEBUG_OUT("SendKeepAlive\n");
    return SendSessionRequest(16);
}

int SkarnLogin::SendGetAPNSInfo() {
    SKN_DEBUG_OUT("SkarnLogin::SendGetAPNSInfo\n");
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|", 83, static_cast<int>(m_kwi), SknStr(m_uid));
    text.CheckValues({m_uid});
    return SendRequest(83, text) ? 1 : 0;
}

bool SkarnLogin::ShouldSendKeepAlive() const {
    // The unsigned difference stays right when the millisecond clock wraps: last 4294967000 and
    // now 50000 give 50296, which is due.
    return m_loggedIn && static_cast<uint32_t>(SKN_API_GET_TIME() - m_lastKeepAlive) > kKeepAliveMs;
}

int SkarnLogin::KeepAlive() {
    if (!ShouldSendKeepAlive() || IsRequestInProgress()) {
        return 0;
    }
    return SendKeepAlive();
}

void SkarnLogin::Update() {
    KeepAlive();
    SkarnWebComponent::Update();
}

bool SkarnLogin::OnUpdateSuccess(int functionId) {
    char field[kFieldSize];
    switch (functionId) {
    case 15: {
        if (!IsNextResponseStringToken("u")) {
            ReportFailure(15, 40);
            return true;
        }
        GetNextResponseToken(field, sizeof(field));
        // The id is stored before the time stamp is checked; a reply without "t" reports failure
        // and leaves m_loggedIn as it was.
        SetUID(field);
        if (!IsNextResponseStringToken("t")) {
            ReportFailure(15, 40);
            return true;
        }
        m_timeStamp = GetNextResponseIntToken();
        m_loggedIn = true;
        return ::SkarnWebComponent::OnUpdateSuccess(15);
    }
    case 17:
        m_loggedIn = false;
        return ::SkarnWebComponent::OnUpdateSuccess(17);
    case 16:
        // This token is the field's name, read only to reach the number behind it.
        GetNextResponseToken(field, sizeof(field));
        m_timeStamp = GetNextResponseIntToken();
        return ::SkarnWebComponent::OnUpdateSuccess(16);
    default:
        return ::SkarnWebComponent::OnUpdateSuccess(functionId);
    }
}

}  // namespace nuvelo
