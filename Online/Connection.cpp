/*
 * Carries data packets over one socket, with a linked queue for each direction. connect() is
 * called repeatedly until it succeeds or the state turns to failed; after that, outgoing packets
 * are written from the head of their queue and incoming ones wait until they are fetched. The
 * object owns the socket and the queued packets, and disconnect() frees them all. Since connect()
 * makes no new socket, it cannot reopen a connection once disconnected.
 */
#include "Online/Connection.h"

#include <cstring>

#include "Online/CPalmSocket.h"
#include "Online/DataPacketLobby.h"
#include "Online/Porting.h"
#include "Online/SkarnSocket.h"

Connection::Connection(const char* host, int port)
    : Connection(host, port, SkarnSocketFactory::GetSocket(host, port, nullptr)) {}

// Takes ownership of the socket, which disconnect() deletes.
Connection::Connection(const char* host, int port, SkarnSocket* socket)
    : m_connectState(CONNECT_IDLE),
      m_connected(false),
      m_socket(socket),
      m_host(SKN_API_STRNEW(host)),
      m_port(port),
      m_outHead(nullptr),
      m_outTail(nullptr),
      m_inHead(nullptr),
      m_inTail(nullptr),
      m_recvBuffer(),
      m_iRecvStep(0),
      m_iNeedRecvDataLen(0),
      m_iRecvDataBufLen(0),
      m_lastSendTime(0) {}

Connection::~Connection() {
    disconnect();
    delete[] m_host;
}

bool Connection::connect() {
    switch (m_connectState) {
    case CONNECT_IDLE:
        if (m_host == nullptr || m_host[0] == '\0' || m_port == 0 || m_socket == nullptr) {
            m_connectState = CONNECT_FAILED;
            return false;
        }
        // This call only prepares the socket; the next one starts connecting, so success takes at
        // least two calls.
        m_connectState = m_socket->CreateSocket() ? CONNECT_CONNECTING : CONNECT_FAILED;
        return false;
    case CONNECT_CONNECTING:
        if (m_socket == nullptr) {
            m_connectState = CONNECT_FAILED;
            return false;
        }
        if (m_socket->ConnectByName(m_host)) {
            // Set before anything is sent, because addOutgoingPacket deletes packets while it is
            // false.
            m_connected = true;
            sendEstablishConnectionPackage();
            receiveDataLen();
            m_lastSendTime = SKN_API_GET_TIME();
            m_connectState = CONNECT_CONNECTED;
            // Tested again because a failed write ends in disconnect(), which clears the socket.
            if (m_socket != nullptr) {
                m_socket->SetNonBlockConnectState(SKCONNECT_IDLE);
            }
            return true;
        }
        // Idle is normal here while the host name is still being looked up, so it does not count
        // as a failure.
        if (m_socket->GetNonBlockConnectState() != SKCONNECT_IDLE &&
            m_socket->GetNonBlockConnectState() != SKCONNECT_CONNECTING) {
            m_connectState = CONNECT_FAILED;
            m_socket->SetNonBlockConnectState(SKCONNECT_IDLE);
        }
        return false;
    default:
        return false;
    }
}

// Can be called again, as the destructor does: the second call finds no socket and empty queues.
void Connection::disconnect() {
    m_connected = false;
    if (m_socket != nullptr) {
        m_socket->CloseSocket();
        delete m_socket;
        m_socket = nullptr;
    }
    for (DataPacket* queue : {m_outHead, m_inHead}) {
        while (queue != nullptr) {
            DataPacket* next = queue->getNextPacket();
            delete queue;
            queue = next;
        }
    }
    m_outHead = m_outTail = nullptr;
    m_inHead = m_inTail = nullptr;
    memset(m_recvBuffer, 0, sizeof(m_recvBuffer));
    m_lastSendTime = 0;
}

// Takes ownership in every case, and the packet may already be sent and deleted on return, so the
// caller must not use it afterwards.
void Connection::addOutgoingPacket(DataPacket* packet) {
    if (packet == nullptr) {
        return;
    }
    packet->setNextPacket(nullptr);
    if (!m_connected) {
        delete packet;
        return;
    }
    if (m_outHead == nullptr) {
        m_outHead = m_outTail = packet;
    } else if (m_outTail == nullptr) {
        SKN_DEBUG_OUT("addOutgoingPacket: Error!");
        delete packet;
        return;
    } else {
        m_outTail->setNextPacket(packet);
        m_outTail = packet;
    }
    // Also sends what a refused write left queued.
    sendData();
}

void Connection::sendData() {
    while (m_outHead != nullptr) {
        if (!m_connected) {
            SKN_DEBUG_OUT("sendData: PPP not open, disconnect.");
            disconnect();
            return;
        }
        if (!m_socket->Select(SKSOCKET_SELECT_WRITE)) {
            SKN_DEBUG_OUT("sendData: select error.");
            return;
        }
        DataPacket* head = m_outHead;
        // The head stays queued until it is written. On failure disconnect() frees it with the
        // rest, so nothing may touch it afterwards.
        if (m_socket->Send(reinterpret_cast<const char*>(head->getMessageBody()), head->getMessageLen()) < 0) {
            disconnect();
            return;
        }
        m_lastSendTime = SKN_API_GET_TIME();
        // The link is read before the packet holding it is deleted.
        m_outHead = head->getNextPacket();
        if (m_outHead == nullptr) {
            m_outTail = nullptr;
        }
        delete head;
    }
}

void Connection::addIncomingPacket(DataPacket* packet) {
    if (packet == nullptr) {
        return;
    }
    packet->setNextPacket(nullptr);
    if (m_inHead == nullptr) {
        m_inHead = m_inTail = packet;
    } else if (m_inTail == nullptr) {
        SKN_DEBUG_OUT("addIncomingPacket: Error!");
        delete packet;
    } else {
        m_inTail->setNextPacket(packet);
        m_inTail = packet;
    }
}

// Unlinks the oldest packet and hands it to the caller, who then owns it; null means the queue is
// empty.
DataPacket* Connection::getNextIncomingPacket() {
    DataPacket* packet = m_inHead;
    if (packet == nullptr) {
        return nullptr;
    }
    m_inHead = packet->getNextPacket();
    if (m_inHead == nullptr) {
        m_inTail = nullptr;
    }
    packet->setNextPacket(nullptr);
    return packet;
}
