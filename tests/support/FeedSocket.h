#pragma once
// A socket without a network: its exchange connects at once, records what it sends and
// receives the pieces queued in `incoming` (an empty piece reads as the peer closing).
// Shared by the reply fuzz target and the socket unit tests (header only: the fuzz build
// does not link the test support library).
#include <deque>
#include <string>
#include <vector>

#include "Online/SkarnSocket.h"

class FeedSocket : public SkarnSocket {
public:
    FeedSocket(SkarnSocketObserver* observer) : SkarnSocket("feed", 80, observer) {}

    std::deque<std::string> incoming;
    std::vector<int> sendSizes;
    std::string sent;
    bool connected = false;
    bool recvError = false;   // the next receive fails

    bool GetLocalIP(char*, int) override { return false; }
    const SkarnHostEntry* GetHostByName(const char*) override { return &m_entry; }
    char* GetHostName(char**) override { return nullptr; }
    bool CreateSocket() override { return true; }
    int GetLastError() override { return 0; }
    bool SetNonBlocking() override { return false; }
    bool Connect() override {
        connected = true;
        return true;
    }
    bool ConnectByName(const char*) override { return Connect(); }
    bool CloseSocket() override {
        connected = false;
        return true;
    }
    bool Select(SkSocketSelectFlag flag) override {
        return flag == SKSOCKET_SELECT_WRITE || !incoming.empty() || recvError;
    }
    int Send(const char* data, int length) override {
        sendSizes.push_back(length);
        sent.append(data, static_cast<size_t>(length));
        return length;
    }
    int Recv(char* buffer, int size) override {
        if (recvError) return -1;
        std::string& piece = incoming.front();
        int n = static_cast<int>(piece.size()) < size ? static_cast<int>(piece.size()) : size;
        piece.copy(buffer, static_cast<size_t>(n));
        piece.erase(0, static_cast<size_t>(n));
        if (piece.empty()) incoming.pop_front();
        return n;
    }
    bool IsReadyForRW() override { return !incoming.empty(); }
    bool Accept() override { return false; }
    bool Bind(const char*, int) override { return false; }
    int SendTo(const char*, int, const char*, int) override { return 0; }
    int RecvFrom(char*, int) override { return 0; }
    int RecvFromUnkownIP(char*, int, char*, int*) override { return -1; }
    bool Listen(int) override { return false; }
    bool ConnectTo(const char*, int) override { return false; }
    bool CreateTcpSocket() override { return true; }
    bool CreateUdpSocket() override { return false; }
    bool GetSocketAddr() override { return false; }
    uint16_t GetSocketPort() override { return 80; }
    void SetBroadcast() override {}
    int SendBroadcast(const char*, int, int) override { return 0; }

    // Runs the exchange until it ends or `limit` steps have passed.
    void RunToEnd(int limit = 100000) {
        for (int i = 0; i < limit && IsInProgress(); ++i) Run();
    }

private:
    SkarnHostEntry m_entry{};
};
