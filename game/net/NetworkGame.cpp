#include "game/net/NetworkGame.h"

NetworkGame::NetworkGame() {}

NetworkGame::~NetworkGame() {}

void NetworkGame::Init() {}

int NetworkGame::Update() {
    return NetworkComms::Update();
}

unsigned char* NetworkGame::Serialize(unsigned char* out, NetworkData::Entry const* entry) {
    return NetworkUserData::DatabaseGameData()->Serialize(out, entry);
}

unsigned char const* NetworkGame::Deserialize(NetworkData::Entry*& entry, unsigned char const* in,
                                              unsigned char const* end) {
    return NetworkUserData::DatabaseGameData()->Deserialize(entry, in, end);
}

int NetworkGame::TimeOf(int kind) {
    bool radio = m_radio != nullptr;
    switch (kind) {
    case 2:   // resend period of unconfirmed reliable records
        return !m_lan ? 500 : radio ? 300 : 120;
    case 3:   // keep-alive service period
        return !m_lan ? 400 : radio ? 500 : 200;
    default:
        return NetworkComms::TimeOf(kind);
    }
}
