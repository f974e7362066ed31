/*
 * Turns lobby calls into framed binary messages and rebuilds incoming messages from the socket's
 * byte stream. Every request follows one path: Start creates a packet with its header, the fields
 * are appended in wire order, packMessage fills in the length, and addOutgoingPacket takes the
 * packet over. The order of the adds is the message format, so moving one changes what is sent.
 * Receiving is a state machine kept in m_iRecvStep, m_iNeedRecvDataLen and m_iRecvDataBufLen,
 * which lets a frame arrive over many calls; sendEstablishConnectionPackage resets it.
 */
#include <cstdio>
#include <cstring>

#include "Online/CLobbyParameterAndQuery.h"
#include "Online/Connection.h"
#include "Online/DataPacketLobby.h"
#include "Online/Porting.h"
#include "Online/SkarnLobbyMessages.h"
#include "Online/SkarnSocket.h"

namespace {
// Text lengths go out as 16-bit fields: a longer text is refused like an empty one.
short TextLength(const char* text) {
    // Null counts as length 0, and addShortLenString then writes nothing for the field. 32767
    // characters still pass; 32768 give 0.
    if (text == nullptr) return 0;
    size_t length = strlen(text);
    return length > 0x7FFF ? 0 : static_cast<short>(length);
}

// A blob length beyond the field's range writes an empty blob.
short BlobLength(int length) {
    // The range test comes before the cast because 70000 cast to short would become 4464 and send
    // a cut blob. The -1 makes addBlob write a zero length, so the field keeps its place in the
    // message.
    return length < 0 || length > 0x7FFF ? -1 : static_cast<short>(length);
}

// The parameter block of a set (no bytes when it holds no entry), or u8 0 without a set.
void AddParameters(DataPacket* packet, CLobbyParameterAndQuery* query, bool zeroWithoutSet) {
    // Callers choose whether a missing set leaves a mark: create and list requests send a zero
    // byte, while sendSetGameParameter sends nothing.
    if (query == nullptr) {
        if (zeroWithoutSet) packet->addByte(0);
        return;
    }
    // PackParameter hands over a heap block that is released here on every path, including when it
    // is too long to send. The block goes out without a length prefix of its own.
    int length = 0;
    char* block = query->PackParameter(length);
    if (block != nullptr && length <= 0x7FFF) {
        packet->addQueryString(block, static_cast<short>(length));
    }
    delete[] block;
}

// The returned packet belongs to the caller until it is queued. Its write position is 8: two bytes
// kept for the length, two fixed bytes and the four-byte id.
DataPacketLobby* Start(int id) {
    DataPacketLobby* packet = new DataPacketLobby();
    packet->InitMessage(id);
    return packet;
}
}

ConnectionLobby::ConnectionLobby(const char* host, int port) : Connection(host, port), m_lastRequestTime(0), m_name() {}

ConnectionLobby::ConnectionLobby(const char* host, int port, SkarnSocket* socket)
    : Connection(host, port, socket), m_lastRequestTime(0), m_name() {}

void ConnectionLobby::setName(const char* name) {
    // Names longer than 63 characters are cut so that the terminator fits, and null clears the
    // name.
    snprintf(m_name, sizeof(m_name), "%s", name != nullptr ? name : "");
}

// ---- receiving

void ConnectionLobby::EndReceiveStep(bool overflow) {
    // After an overflow the next length prefix can no longer be located in the stream, so the
    // connection is dropped rather than resynchronised. The step only selects which message is
    // logged.
    if (overflow) {
        if (m_iRecvStep == 0) {
            SKN_DEBUG_OUT("ConnectionLobby::receiveDataLen-- error,more data\n");
        } else {
            SKN_DEBUG_OUT("ConnectionLobby::receiveDataLen-- more data, step1: m_iNeedRecvDataLen = %d, m_iRecvDataBufLen = %d\n",
                          m_iNeedRecvDataLen, m_iRecvDataBufLen);
        }
        disconnect();
    }
}

// Step 0 collects the two length bytes and step 1 the body; a call does at most one Recv. A short
// read keeps its count, so with 120 of 300 bytes in, the next call asks for 180 at offset 120.
// True means bytes were taken, not that a message is complete.
bool ConnectionLobby::receiveDataLen() {
    if (m_socket == nullptr || !m_connected) {
        return false;
    }
    if (m_iRecvStep != 0 && m_iRecvStep != 1) {
        SKN_DEBUG_OUT("ConnectionLobby::receiveDataLen-- error m_iRecvStep = %d\n", m_iRecvStep);
        return false;
    }
    if (m_iRecvStep == 0) {
        m_iNeedRecvDataLen = 2;
    }
    // Without this test Recv could be called with nothing waiting. Leaving here changes no
    // counter, so a half-read frame goes on at the next call.
    if (!m_socket->Select(SKSOCKET_SELECT_READ) || !m_socket->IsReadyForRW()) {
        return false;
    }
    int wanted = m_iNeedRecvDataLen - m_iRecvDataBufLen;
    // Keeps Recv inside m_recvBuffer: the bytes already held plus those asked for may not exceed
    // kMaxFrameBody.
    if (wanted < 0 || m_iRecvDataBufLen + wanted > kMaxFrameBody) {
        EndReceiveStep(true);
        return false;
    }
    int got = m_socket->Recv(reinterpret_cast<char*>(m_recvBuffer) + m_iRecvDataBufLen, wanted);
    if (got < 0) {
        return false;   // nothing this frame
    }
    // A read of zero bytes means the peer has closed its side, unlike a negative result, which
    // leaves the connection up.
    if (got == 0) {
        disconnect();
        return false;
    }
    m_iRecvDataBufLen += got;
    // Reached only if Recv reports more bytes than it was asked for.
    if (m_iRecvDataBufLen > m_iNeedRecvDataLen) {
        EndReceiveStep(true);
        return false;
    }
    if (m_iRecvDataBufLen < m_iNeedRecvDataLen) {
        return true;
    }
    if (m_iRecvStep == 0) {
        // The prefix is big-endian and does not count itself: bytes 0x01 0x2C give 300. The fill
        // count goes back to zero at once because the body overwrites the prefix in the same
        // buffer.
        int bodyLength = (m_recvBuffer[0] << 8) | m_recvBuffer[1];
        m_iRecvDataBufLen = 0;
        if (bodyLength > kMaxFrameBody) {
            SKN_DEBUG_OUT("ConnectionLobby::receiveDataLen-- frame of %d bytes, disconnect\n", bodyLength);
            disconnect();
            return false;
        }
        // The step stays 0, so the next call reads another prefix. The queued packet has message
        // length 0, which makes every get on it fail.
        if (bodyLength == 0) {
            addIncomingPacket(new DataPacketLobby());   // an empty message: nothing to read
            return true;
        }
        m_iRecvStep = 1;
        m_iNeedRecvDataLen = bodyLength;
        return true;
    }
    // setMessageBody copies the bytes, so m_recvBuffer can be reused for the next frame straight
    // away. Clearing the three counters is what returns the receive to the prefix step.
    DataPacketLobby* packet = new DataPacketLobby();
    packet->setMessageBody(m_recvBuffer, m_iRecvDataBufLen);
    addIncomingPacket(packet);
    m_iRecvStep = 0;
    m_iNeedRecvDataLen = 0;
    m_iRecvDataBufLen = 0;
    return true;
}

bool ConnectionLobby::keepConnectionAlive() {
    // The comparison is strict: a gap of exactly 10000 ms sends nothing, 10001 ms queues the
    // request.
    if (SKN_API_GET_TIME() - m_lastSendTime <= kKeepAliveIdleMs) {
        return false;
    }
    SendEmpty(LOBBY_MSG_KEEP_ALIVE);
    return true;
}

// ---- requests

void ConnectionLobby::SendEmpty(int id) {
    // The message is the header alone: 8 bytes, with 6 in the length prefix.
    DataPacketLobby* packet = Start(id);
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendEstablishConnectionPackage() {
    // A partly read frame from before must not be continued, so the receive starts again at a
    // length prefix.
    m_iRecvStep = 0;
    m_iNeedRecvDataLen = 0;
    m_iRecvDataBufLen = 0;
    DataPacketLobby* packet = Start(LOBBY_MSG_ESTABLISH);
    packet->addInt(SKN_API_GET_RANDOM(nullptr));
    packet->packMessage();
    addOutgoingPacket(packet);
    m_lastRequestTime = SKN_API_GET_TIME();
}

void ConnectionLobby::sendFinishConnectionPackage() {
    DataPacketLobby* packet = Start(LOBBY_MSG_FINISH);
    packet->addInt(SKN_API_GET_RANDOM(nullptr));
    packet->packMessage();
    addOutgoingPacket(packet);
}

// The caller supplies the length of userId; it is not measured here. With a length of zero or less
// the string field is left out entirely, prefix included.
void ConnectionLobby::sendLobbyLoginPackage(long gameId, const char* userId, short length, unsigned char flag) {
    DataPacketLobby* packet = Start(LOBBY_MSG_LOGIN);
    packet->addInt(static_cast<int>(gameId));   // 32 bits on the wire
    packet->addShortLenString(userId, length);
    packet->addByte(flag);
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendCreateLobbyPackage(int, const char* name, unsigned char a, unsigned char b, int maxMembers,
                                             char* gameParam, int gameParamLength, char* userParam,
                                             int userParamLength, CLobbyParameterAndQuery* query) {
    DataPacketLobby* packet = Start(LOBBY_MSG_CREATE);
    packet->addShortLenString(name, TextLength(name));
    packet->addByte(a);
    packet->addByte(b);
    // Only the low 16 bits of maxMembers are sent.
    packet->addShort(static_cast<short>(maxMembers));
    packet->addBlob(gameParam, BlobLength(gameParamLength));
    packet->addBlob(userParam, BlobLength(userParamLength));
    AddParameters(packet, query, true);
    packet->packMessage();
    addOutgoingPacket(packet);
}

// Shared by both list requests, which differ only in the message id. The wire order is not the
// argument order: count goes before start, and b follows the parameter block.
void ConnectionLobby::SendListRequest(int id, int a, int start, unsigned char count, CLobbyParameterAndQuery* query,
                                      unsigned char b) {
    DataPacketLobby* packet = Start(id);
    packet->addInt(a);
    packet->addByte(count);
    packet->addInt(start);
    AddParameters(packet, query, true);
    packet->addByte(b);
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendGetLobbyListPackage(int, int a, int start, unsigned char count,
                                              CLobbyParameterAndQuery* query, unsigned char b) {
    SendListRequest(LOBBY_MSG_LIST, a, start, count, query, b);
}

void ConnectionLobby::sendGetLobbyListPackageWithGameParam(int, int a, int start, unsigned char count,
                                                           CLobbyParameterAndQuery* query, unsigned char b) {
    SendListRequest(LOBBY_MSG_LIST_PARAM, a, start, count, query, b);
}

void ConnectionLobby::sendJoinLobbyPackage(int lobbyId, unsigned char status, char* userParam, int length) {
    DataPacketLobby* packet = Start(LOBBY_MSG_JOIN);
    packet->addInt(lobbyId);
    packet->addByte(status);
    packet->addBlob(userParam, BlobLength(length));
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendLeaveLobbyPackage() {
    SendEmpty(LOBBY_MSG_LEAVE);
}

void ConnectionLobby::sendGetLobbyInfo(int lobbyId) {
    DataPacketLobby* packet = Start(LOBBY_MSG_INFO);
    packet->addInt(lobbyId);
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendKickOutPackage(const char* name) {
    DataPacketLobby* packet = Start(LOBBY_MSG_KICK);
    packet->addShortLenString(name, TextLength(name));
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendSetGameParameter(char* param, short length, CLobbyParameterAndQuery* query) {
    DataPacketLobby* packet = Start(LOBBY_MSG_GAME_PARAM);
    // A short needs no BlobLength check; addBlob itself turns a negative length into an empty
    // blob.
    packet->addBlob(param, length);
    AddParameters(packet, query, false);
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendSetUserParameter(char* param, short length) {
    DataPacketLobby* packet = Start(LOBBY_MSG_USER_PARAM);
    packet->addBlob(param, length);
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendSetPlayerStatusPackage(unsigned char status) {
    DataPacketLobby* packet = Start(LOBBY_MSG_PLAYER_STATUS);
    packet->addByte(status);
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendLunchLobbyGamePackage() {
    SendEmpty(LOBBY_MSG_LAUNCH);
}

void ConnectionLobby::sendRejoinLobbyPackage(int lobbyId) {
    DataPacketLobby* packet = Start(LOBBY_MSG_REJOIN);
    packet->addInt(lobbyId);
    packet->packMessage();
    addOutgoingPacket(packet);
}

// The zeros fill the same int, byte, int places that SendListRequest gives to a, count and start.
// The name travels as a blob, so a null, empty or oversized name still writes a zero length
// instead of dropping the field.
void ConnectionLobby::SendByName(int id, const char* name) {
    DataPacketLobby* packet = Start(id);
    packet->addInt(0);
    packet->addByte(0);
    packet->addInt(0);
    packet->addBlob(const_cast<char*>(name), name != nullptr ? BlobLength(static_cast<int>(strlen(name))) : 0);
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendGetLobbyForName(const char* name) {
    SendByName(LOBBY_MSG_BY_NAME, name);
}

void ConnectionLobby::sendGetLobbyForNameWithGameParam(const char* name) {
    SendByName(LOBBY_MSG_BY_NAME_PARAM, name);
}

// count is written twice, once in the list header and once directly before the names, with a zero
// between them where a list request has start.
void ConnectionLobby::SendByFriend(int id, int a, unsigned char b, unsigned char count, const char* names,
                                   int length) {
    DataPacketLobby* packet = Start(id);
    packet->addInt(a);
    packet->addByte(count);
    packet->addInt(0);
    packet->addByte(b);
    packet->addByte(count);
    // The names are appended without a byte length. The upper bound has to be tested before the
    // cast, since 65537 would turn into 1.
    if (length > 0 && length <= 0x7FFF) {
        packet->addQueryString(names, static_cast<short>(length));
    }
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendGetLobbyForFriend(int a, unsigned char b, unsigned char count, const char* names,
                                            int length) {
    SendByFriend(LOBBY_MSG_BY_FRIEND, a, b, count, names, length);
}

void ConnectionLobby::sendGetLobbyForFriendWithGameParam(int a, unsigned char b, unsigned char count,
                                                         const char* names, int length) {
    SendByFriend(LOBBY_MSG_BY_FRIEND_PARAM, a, b, count, names, length);
}

// The two shorts go between the blobs, although they come last in the argument list.
void ConnectionLobby::sendAutoMatchPackage(char* p1, int length1, char* p2, int length2, short s1, short s2) {
    DataPacketLobby* packet = Start(LOBBY_MSG_AUTOMATCH);
    packet->addBlob(p1, BlobLength(length1));
    packet->addShort(s1);
    packet->addShort(s2);
    packet->addBlob(p2, BlobLength(length2));
    packet->packMessage();
    addOutgoingPacket(packet);
}

void ConnectionLobby::sendCancelAutoMatchPackage() {
    SendEmpty(LOBBY_MSG_CANCEL_AUTOMATCH);
}
