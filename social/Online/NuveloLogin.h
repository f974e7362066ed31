#pragma once
#include <cstdint>

#include "social/Online/NuveloWebComponent.h"

namespace nuvelo {

// The overlay's session with the web service: login (15), keep-alive (16) every 50000 ms
// while logged in, logout (17) and the push-server look-up (83). The login reply gives the
// user id every other request carries and the time stamp the keep-alive and logout send
// back. A due keep-alive waits while another request of this component runs, so no login
// or logout reply is dropped by it.
class SkarnLogin : public SkarnWebComponent {
public:
    static const uint32_t kKeepAliveMs = 50000;
    static const int kUserNameSize = 16;

    SkarnLogin();
    ~SkarnLogin() override;

    int SendLogin(const char* user, const char* password, int t, int o, bool n, const char* d, const char* l,
                  const char* udid);
    int SendLogout();
    int SendKeepAlive();
    int SendGetAPNSInfo();
    bool ShouldSendKeepAlive() const;
    int KeepAlive();

    int GetTimeStamp() const { return m_timeStamp; }
    bool IsLoggedIn() const { return m_loggedIn; }
    void SetLoggedIn(bool loggedIn) { m_loggedIn = loggedIn; }
    const char* GetUserName() const { return m_userName; }

    void Update() override;
    bool OnUpdateSuccess(int functionId) override;

private:
    int SendSessionRequest(int functionId);

    int32_t m_timeStamp;
    bool m_loggedIn;
    uint32_t m_lastKeepAlive;
    char m_userName[kUserNameSize];
};

}  // namespace nuvelo
