#include "Online/SkarnMPBase.h"

#include <cstdio>
#include <cstring>

#include "Online/Connection.h"
#include "Online/DataPacket.h"
#include "Online/Porting.h"
#include "Online/SkarnMPBaseObserver.h"

SkarnMPBase::SkarnMPBase()
    : m_observer(nullptr),
      m_userName(),
      m_gameId(0),
      m_errMsg(nullptr),
      m_resultCode(0),
      m_connection(nullptr),
      m_serverHost(nullptr),
      m_serverPort(0),
      m_connectLevel(kLevelNone),
      m_incoming(nullptr),
      m_connectPhase(0) {}

SkarnMPBase::~SkarnMPBase() {
    delete m_connection;
    delete m_incoming;
    delete[] m_errMsg;
    delete[] m_serverHost;
}

int SkarnMPBase::LoadConfig() {
    delete[] m_serverHost;
    m_serverHost = nullptr;
    return 1;
}

void SkarnMPBase::SetServerAddress(const char* url) {
    char field[256];
    SKN_API_PARSE_DATA(url, field, sizeof(field), 2, '/');
    char* colon = strchr(field, ':');
    int port = 0;
    if (colon != nullptr) {
        *colon = '\0';
        port = SKN_API_ATOI(colon + 1);
    }
    delete[] m_serverHost;
    m_serverHost = SKN_API_STRNEW(field);
    m_serverPort = port;
}

void SkarnMPBase::SetUsername(const char* name) {
    snprintf(m_userName, sizeof(m_userName), "%s", name != nullptr ? name : "");
}

void SkarnMPBase::setErrMsg(const char* text) {
    delete[] m_errMsg;
    m_errMsg = SKN_API_STRNEW(text);
}

void SkarnMPBase::mpSendEstablishConnection() {
    if (m_connectLevel != kLevelNone) {
        m_resultCode = 0;
        if (m_observer != nullptr) m_observer->OnMPEstablishConnectionSuccess();
        return;
    }
    delete m_connection;
    m_resultCode = -1;
    m_connection = new Connection(m_serverHost, m_serverPort);
    m_connectPhase = kPhaseRequested;
}

void SkarnMPBase::mpSendDisconnect() {
    if (m_connection == nullptr) {
        return;
    }
    if (!m_connection->isConnected()) {
        mpDisconnect();
        m_resultCode = 0;
        if (m_observer != nullptr) m_observer->OnMPDisconnectSuccess();
        return;
    }
    m_resultCode = -1;
    m_connection->sendFinishConnectionPackage();
}

void SkarnMPBase::mpSendLogin(char*) {
    if (m_connection != nullptr && m_connection->isConnected() && !mpIsLoggedIn()) {
        return;
    }
    if (m_observer != nullptr) m_observer->OnMPLoginSuccess(nullptr);
}
