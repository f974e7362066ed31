#pragma once
#include <cstdint>

#include "Online/SkarnWebComponent.h"

// Account registration, login, keep-alive, logout, and the lobby-server, push-server and
// product-list look-ups. While logged in, Update sends a keep-alive once more than 90000 ms
// have passed since the last keep-alive or lobby look-up, and never while another request
// of this component runs. The product list holds at most kMaxProducts entries.
class SkarnLogin : public SkarnWebComponent {
public:
    static const uint32_t kKeepAliveMs = 90000;
    static const int kMaxProducts = 1024;
    static const int kAddressSize = 32;
    static const int kPathSize = 256;
    static const int kSuggestedNameSize = 16;

    SkarnLogin();
    ~SkarnLogin() override;

    int sendRegister(const char* user, const char* password, const char* email, const char* country, bool emailFlag,
                     const char* udid, bool o, const char* d, bool nuvelo);
    int SendLogin(const char* user, const char* password, const char* udid, int o, const char* d,
                  const char* language, bool nuvelo);
    int SendKeepAlive();
    int SendLogout();
    int SendGetAPNSInfo(int t);
    int SendGetProductInfo(const char* language);
    int SendGetLobbyServer();
    int SendGameInvitationGetLobbyServer(const char* cn);

    void Update() override;
    bool OnUpdateSuccess(int functionId) override;
    bool OnUpdateFailure(int functionId) override;

    bool IsLoggedIn() const { return m_loggedIn; }
    const char* getUserNumber() const { return m_userNumber; }
    const char* getUserName() const { return m_userName; }
    const char* getGct() const { return m_gct; }
    const char* getLoginLanguage() const { return m_language; }
    const char* getSuggestedUserName() const { return m_suggestedName; }
    int getTValue() const { return m_t; }
    bool ShouldSendKeepAlive() const;
    void KeepAlive();

    const char* getAPNSIP() const { return m_apnsIP; }
    int getAPNSPort() const { return m_apnsPort; }
    const char* getAPNSFeedBackIP() const { return m_feedbackIP; }
    int getAPNSFeedBackPort() const { return m_feedbackPort; }
    const char* getAPNSPublicPemPath() const { return m_publicPem; }
    const char* getAPNSPrivateKeyPemPath() const { return m_privatePem; }
    const char* getAPNSPrivateKeyPassword() const { return m_privatePassword; }

    int getProductListCount() const { return m_productCount; }
    int getProductKwi(int i) const;
    int getProductID(int i) const;
    const char* getProductName(int i) const;

protected:
    bool ReplyHoldsSecret(int functionId) const override { return functionId == 83; }

private:
    struct Product {
        int kwi;
        int id;
        char name[256];
    };

    void BeginRequest(SkarnRequestText& text, int functionId, const char* user);
    bool ParseLoginReply();
    void ParsePushServer(const char* payload);
    void ParseProducts(const char* payload);
    void ClearProducts();
    static void ReplaceText(char*& field, const char* value);

    int m_t;
    bool m_loggedIn;
    uint32_t m_lastKeepAlive;
    char* m_apnsIP;
    int m_apnsPort;
    char* m_feedbackIP;
    int m_feedbackPort;
    char* m_publicPem;
    char* m_privatePem;
    char* m_privatePassword;
    int m_productCount;
    Product* m_products;
    char* m_userName;
    char* m_userNumber;
    char* m_language;
    char* m_gct;
    char* m_suggestedName;
};
