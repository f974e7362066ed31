/*
 * Gives fixed answers in place of a radio carrier: no call here touches hardware, queues data or
 * reaches a peer. The constructor can still build an object, but BluetoothService() never hands
 * one out, so a caller must test its result for null before using a member.
 */
#include "game/net/NetworkBluetooth.h"

#include <cstring>

void NetworkBluetooth::PeerData::Init(unsigned int) {}

NetworkBluetooth::NetworkBluetooth(int mode) : m_mode(mode), m_closing(false) {
    memset(m_reserved, 0, sizeof(m_reserved));
    for (PeerData& peer : m_peers) {
        peer.Init(0xFFFFFFFFu);
    }
}

NetworkBluetooth::~NetworkBluetooth() {}

NetworkBluetooth* NetworkBluetooth::BluetoothService() { return nullptr; }
void NetworkBluetooth::DisposeBluetoothService() {}
bool NetworkBluetooth::IsAvailable() { return false; }
bool NetworkBluetooth::Start(bool, bool) { return false; }
bool NetworkBluetooth::Start(bool) { return false; }
void NetworkBluetooth::Update() {}
void NetworkBluetooth::Finalize() {}

// 0 means no failure, so a caller sees the data as accepted although it goes nowhere.
int NetworkBluetooth::Send(char*, int, unsigned int) { return 0; }
int NetworkBluetooth::SendToAll(char*, int) { return 0; }
bool NetworkBluetooth::Received() { return false; }
int NetworkBluetooth::SyncReceive(bool, char*, int, unsigned int& address) {
    // Cleared so the caller never reads an unset address along with the length of 0.
    address = 0;
    return 0;
}
int NetworkBluetooth::Receive() { return 0; }
bool NetworkBluetooth::Discover(bool, int) { return false; }
bool NetworkBluetooth::Check(bool) { return false; }
void* NetworkBluetooth::AllocBuffer(int) { return nullptr; }
int NetworkBluetooth::PushReceive(char*, int, unsigned int) { return 0; }
int NetworkBluetooth::ConnectionStateChanged(int, void*, int) { return 0; }
void NetworkBluetooth::Disconnect() {}
void NetworkBluetooth::Kick(unsigned int) {}
char const* NetworkBluetooth::GetHostName() { return nullptr; }
bool NetworkBluetooth::IsBluetoothUsed() { return false; }
bool NetworkBluetooth::IsValidBufferSize(int) { return true; }
