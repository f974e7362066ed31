/*
 * Handles the account side of the web service: registration, login, logout, keep-alive, and
 * queries for push settings, products and lobby servers. Each request is written as a "key|value|"
 * text with its function number and passed to SendRequest; the reply comes back later through
 * OnUpdateSuccess or OnUpdateFailure under the same number. Replies are either read token by token
 * or split by field index, and what they carry is kept in members for the getters. Login state,
 * the last keep-alive time and the m_t value tie the calls together: Update has to be called
 * regularly for a keep-alive to go out while logged in.
 */
#include "Online/SkarnLogin.h"

#include <cstdio>
#include <cstring>

#include "Online/Porting.h"
#include "Online/SkarnHttp.h"

SkarnLogin::SkarnLogin()
    : m_t(0),
      m_loggedIn(false),
      m_lastKeepAlive(0),
      m_apnsIP(nullptr),
      m_apnsPort(0),
      m_feedbackIP(nullptr),
      m_feedbackPort(0),
      m_publicPem(nullptr),
      m_privatePem(nullptr),
      m_privatePassword(nullptr),
      m_productCount(0),
      m_products(nullptr),
      m_userName(nullptr),
      m_userNumber(nullptr),
      m_language(nullptr),
      m_gct(nullptr),
      m_suggestedName(nullptr) {
    LoadConfig();
    CreateHttp();
}

SkarnLogin::~SkarnLogin() {
    ClearProducts();
    delete[] m_apnsIP;
    delete[] m_feedbackIP;
    delete[] m_publicPem;
    delete[] m_privatePem;
    delete[] m_privatePassword;
    delete[] m_userName;
    delete[] m_userNumber;
    delete[] m_language;
    delete[] m_gct;
    delete[] m_suggestedName;
    m_apnsPort = 0;
    m_feedbackPort = 0;
}

void SkarnLogin::ReplaceText(char*& field, const char* value) {
    // The copy is made before the old text is freed, so value may point into the field it
    // replaces.
    char* copy = SKN_API_STRNEW(value);
    delete[] field;
    field = copy;
}

void SkarnLogin::BeginRequest(SkarnRequestText& text, int functionId, const char* user) {
    // For function 16 the text begins "f|16|i|", then m_kwi and the user. Callers append their own
    // fields after this common start.
    text.Append("f|%d|i|%d|u|%s|", functionId, static_cast<int>(m_kwi), SknStr(user));
    text.CheckValues({user});
}

// ---- requests

int SkarnLogin::sendRegister(const char* user, const char* password, const char* email, const char* country,
                             bool emailFlag, const char* udid, bool o, const char* d, bool nuvelo) {
    // A missing required argument is reported through the same failure path as a server error,
    // with code -100, and nothing is sent. A return of 1 says that the request was accepted for
    // sending, not that the account exists.
    if (user == nullptr || password == nullptr || email == nullptr || country == nullptr) {
        ReportFailure(11, -100);
        return 0;
    }
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|p|%s|e|%s|c|%s|ef|%d|o|%d|", 11, static_cast<int>(m_kwi), user, password, email, country,
                emailFlag ? 1 : 0, o ? 1 : 0);
    // A null optional value drops its key as well, while an empty string still sends the key with
    // an empty value. The game version is left out in both cases.
    if (d != nullptr) text.Append("d|%s|", d);
    if (udid != nullptr) text.Append("udid|%s|", udid);
    if (m_gameVersion != nullptr && m_gameVersion[0] != '\0') text.Append("ver|%s|", m_gameVersion);
    text.Append("nuvelo|%d|", nuvelo ? 1 : 0);
    // The strings used above are listed again for checking, including optional ones that may be
    // null. A new text field has to be added in both places.
    text.CheckValues({user, password, email, country, d, udid, m_gameVersion});
    return SendRequest(11, text) ? 1 : 0;
}

int SkarnLogin::SendLogin(const char* user, const char* password, const char* udid, int o, const char* d,
                          const char* language, bool nuvelo) {
    if (user == nullptr || password == nullptr) {
        ReportFailure(15, -100);
        return 0;
    }
    SkarnRequestText text;
    text.Append("f|%d|i|%d|u|%s|p|%s|", 15, static_cast<int>(m_kwi), user, password);
    if (o > 0) text.Append("o|%d|", o);
    if (d != nullptr) text.Append("d|%s|", d);
    text.Append("un|%d|", 1);
    text.Append("n|%d|", 1);
    if (language != nullptr) {
        text.Append("l|%s|", language);
        // The language is remembered when the request is built, so it changes even if the login
        // later fails.
        ReplaceText(m_language, language);
    }
    // m_t comes from an earlier login or keep-alive reply. It starts at 0, so a first login sends
    // no "t" field.
    if (m_t > 0) text.Append("t|%d|", m_t);
    if (udid != nullptr) text.Append("udid|%s|", udid);
    text.Append("nuvelo|%d|", nuvelo ? 1 : 0);
    if (m_gameVersion != nullptr && m_gameVersion[0] != '\0') text.Append("ver|%s|", m_gameVersion);
    text.CheckValues({user, password, d, language, udid, m_gameVersion});
    return SendRequest(15, text) ? 1 : 0;
}

int SkarnLogin::SendKeepAlive() {
    // The time is taken at sending, not at the reply, so a failed keep-alive is not repeated
    // before another full interval has passed.
    m_lastKeepAlive = SKN_API_GET_TIME();
    SkarnRequestText text;
    BeginRequest(text, 16, m_uid);
    return SendRequest(16, text) ? 1 : 0;
}

int SkarnLogin::SendLogout() {
    // The flag drops at once, which stops keep-alives while the logout is still on its way.
    m_loggedIn = false;
    SkarnRequestText text;
    BeginRequest(text, 17, m_uid);
    return SendRequest(17, text) ? 1 : 0;
}

int SkarnLogin::SendGetAPNSInfo(int t) {
    SkarnRequestText text;
    BeginRequest(text, 83, m_uid);
    text.Append("t|%d|", t);
    return SendRequest(83, text) ? 1 : 0;
}

int SkarnLogin::SendGetProductInfo(const char* language) {
    SkarnRequestText text;
    BeginRequest(text, 95, m_uid);
    if (language != nullptr && language[0] != '\0') {
        text.Append("l|%s|", language);
        text.CheckValues({language});
    }
    return SendRequest(95, text) ? 1 : 0;
}

int SkarnLogin::SendGetLobbyServer() {
    // This request restarts the keep-alive interval too, so the next keep-alive is due a full
    // kKeepAliveMs after it.
    m_lastKeepAlive = SKN_API_GET_TIME();
    SkarnRequestText text;
    BeginRequest(text, 107, m_uid);
    return SendRequest(107, text) ? 1 : 0;
}

int SkarnLogin::SendGameInvitationGetLobbyServer(const char* cn) {
    m_lastKeepAlive = SKN_API_GET_TIME();
    SkarnRequestText text;
    BeginRequest(text, 108, m_uid);
    text.Append("cn|%s|", SknStr(cn));
    text.CheckValues({cn});
    return SendRequest(108, text) ? 1 : 0;
}

// ---- keep-alive

bool SkarnLogin::ShouldSendKeepAlive() const {
    if (!m_loggedIn) {
        return false;
    }
    // Subtracting first and then reading the low 32 bits as signed keeps the result right when a
    // 32-bit clock wraps: from 0xFFFFFF00 to 0x00000100 gives 512 ms. Comparing the two times
    // directly would fail there.
    int32_t since = static_cast<int32_t>(SKN_API_GET_TIME() - m_lastKeepAlive);
    return since > static_cast<int32_t>(kKeepAliveMs);
}

void SkarnLogin::KeepAlive() {
    // A due keep-alive waits until the running request has ended.
    if (!m_enable && ShouldSendKeepAlive()) {
        SendKeepAlive();
    }
}

void SkarnLogin::Update() {
    // The keep-alive is considered before the base class's turn, so a request started here can be
    // picked up in the same call.
    KeepAlive();
    SkarnWebComponent::Update();
}

// ---- replies

bool SkarnLogin::ParseLoginReply() {
    char field[kFieldSize];
    // The reply must begin with "u" and a value, then "t" and a number. The keys "un", "n" and
    // "gct" may each be absent but have to come in this order, because the tokens are read once
    // from front to back. In "u|ann|t|5|n|Ann" the test for "un" fails and reading goes on with
    // "n".
    if (!IsNextResponseStringToken("u")) {
        return false;
    }
    GetNextResponseToken(field, sizeof(field));
    SetUID(field);
    if (!IsNextResponseStringToken("t")) {
        return false;
    }
    m_t = GetNextResponseIntToken();
    if (IsNextResponseStringToken("un")) {
        GetNextResponseToken(field, sizeof(field));
        ReplaceText(m_userNumber, field);
    }
    if (IsNextResponseStringToken("n")) {
        GetNextResponseToken(field, sizeof(field));
        ReplaceText(m_userName, field);
    }
    if (IsNextResponseStringToken("gct")) {
        GetNextResponseToken(field, sizeof(field));
        ReplaceText(m_gct, field);
    }
    return true;
}

void SkarnLogin::ParsePushServer(const char* payload) {
    // An empty reply keeps the settings from an earlier one.
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    // Fresh zeroed buffers replace the old ones, so pointers obtained earlier from these fields
    // are no longer valid after a non-empty reply.
    auto make = [](char*& field, int size) {
        delete[] field;
        field = new char[static_cast<size_t>(size)];
        memset(field, 0, static_cast<size_t>(size));
    };
    make(m_apnsIP, kAddressSize);
    make(m_feedbackIP, kAddressSize);
    make(m_publicPem, kPathSize);
    make(m_privatePem, kPathSize);
    make(m_privatePassword, kPathSize);
    char port[16];
    // The seven fields are found by position: address and port, feedback address and port, then
    // the two pem texts and the password. The ports pass through a small text buffer because they
    // are kept as numbers.
    getValue(payload, m_apnsIP, kAddressSize, 0, '|');
    getValue(payload, port, sizeof(port), 1, '|');
    m_apnsPort = SKN_API_ATOI(port);
    getValue(payload, m_feedbackIP, kAddressSize, 2, '|');
    getValue(payload, port, sizeof(port), 3, '|');
    m_feedbackPort = SKN_API_ATOI(port);
    getValue(payload, m_publicPem, kPathSize, 4, '|');
    getValue(payload, m_privatePem, kPathSize, 5, '|');
    getValue(payload, m_privatePassword, kPathSize, 6, '|');
}

void SkarnLogin::ClearProducts() {
    delete[] m_products;
    m_products = nullptr;
    m_productCount = 0;
}

void SkarnLogin::ParseProducts(const char* payload) {
    if (payload == nullptr || payload[0] == '\0') {
        return;
    }
    ClearProducts();
    // There is one more entry than there are separators, so "10^1^A|11^2^B" gives 2. Counting
    // stops at kMaxProducts, and entries beyond it are ignored.
    int count = 1;
    for (const char* p = payload; *p != '\0'; ++p) {
        if (*p == '|' && count < kMaxProducts) {
            ++count;
        }
    }
    m_products = new Product[static_cast<size_t>(count)];
    memset(m_products, 0, sizeof(Product) * static_cast<size_t>(count));
    m_productCount = count;
    for (int i = 0; i < count; ++i) {
        char entry[512];
        char part[16];
        // Splitting happens in two levels: '|' picks the entry, then '^' picks its number, id and
        // name. The first entry of the example becomes 10, 1 and "A".
        getValue(payload, entry, sizeof(entry), i, '|');
        getValue(entry, part, sizeof(part), 0, '^');
        m_products[i].kwi = SKN_API_ATOI(part);
        getValue(entry, part, sizeof(part), 1, '^');
        m_products[i].id = SKN_API_ATOI(part);
        getValue(entry, m_products[i].name, sizeof(m_products[i].name), 2, '^');
    }
}

int SkarnLogin::getProductKwi(int i) const {
    return (m_products != nullptr && i >= 0 && i < m_productCount) ? m_products[i].kwi : -1;
}

int SkarnLogin::getProductID(int i) const {
    return (m_products != nullptr && i >= 0 && i < m_productCount) ? m_products[i].id : -1;
}

const char* SkarnLogin::getProductName(int i) const {
    // The name points into m_products, so it is valid until the next non-empty product reply or
    // the end of this object. An index out of range gives null, where the number getters give -1.
    return (m_products != nullptr && i >= 0 && i < m_productCount) ? m_products[i].name : nullptr;
}

bool SkarnLogin::OnUpdateSuccess(int functionId) {
    // These hold the reply as it stands before any token is taken. Functions that do not read
    // tokens report it whole at the end, while 15 and 16 ask again after parsing so that listeners
    // get just the unread remainder.
    const char* payload = GetResponseRest();
    int length = GetResponseRestLength();
    switch (functionId) {
    case 15:
        if (!ParseLoginReply()) {
            // A login reply without its required keys becomes failure 40, and m_loggedIn is not
            // set. The return value is true here as well, as the outcome has already been
            // reported.
            ReportFailure(15, 40);
            return true;
        }
        m_loggedIn = true;
        ReportSuccess(15, GetResponseRest(), GetResponseRestLength());
        return true;
    case 16:
        // The key in front of the number is skipped without being checked.
        GetNextResponseToken(nullptr, 0);
        m_t = GetNextResponseIntToken();
        ReportSuccess(16, GetResponseRest(), GetResponseRestLength());
        return true;
    case 17:
        m_loggedIn = false;
        break;
    case 83:
        ParsePushServer(payload);
        break;
    case 95:
        ParseProducts(payload);
        break;
    default:
        break;
    }
    ReportSuccess(functionId, payload, length);
    return true;
}

bool SkarnLogin::OnUpdateFailure(int functionId) {
    // The code is the first token of a failure reply, so it has to be read before anything behind
    // it.
    int code = GetNextResponseIntToken();
    // A registration refused with 48 may carry another user name behind "u". It is stored before
    // the failure is reported, so a listener can already fetch it. Without "u" an earlier
    // suggestion stays.
    if (functionId == 11 && code == 48) {
        if (IsNextResponseStringToken("u")) {
            char field[kFieldSize];
            GetNextResponseToken(field, sizeof(field));
            delete[] m_suggestedName;
            m_suggestedName = new char[kSuggestedNameSize];
            // Zeroing the whole buffer supplies the terminator, since the copy below takes the
            // characters alone.
            memset(m_suggestedName, 0, kSuggestedNameSize);
            memcpy(m_suggestedName, field, strnlen(field, kSuggestedNameSize - 1));   // cut to 15 characters
        }
    }
    ReportFailure(functionId, code);
    return true;
}
