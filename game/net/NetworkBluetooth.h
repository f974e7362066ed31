#pragma once

// The short-range radio link, the transport's second carrier. This platform has none:
// BluetoothService() gives no object, IsAvailable() and Start() are false, and every
// operation of an object answers "nothing happened". The interface stays so the transport
// and the menus can ask, and so a real carrier could be put behind it.
class BluetoothCallback {
public:
    virtual int ConnectionStateChanged(int state, void* data, int value) = 0;
    virtual int SyncReceive(bool wait, char* buffer, int size, unsigned int& address) = 0;
    virtual void* AllocBuffer(int size) = 0;
    virtual bool IsValidBufferSize(int size) = 0;
    virtual ~BluetoothCallback() {}
};

class NetworkBluetooth : public BluetoothCallback {
public:
    enum { PEER_COUNT = 64 };

    struct PeerData {
        void Init(unsigned int address);   // does nothing here
        unsigned int m_address;
    };

    explicit NetworkBluetooth(int mode);
    ~NetworkBluetooth() override;

    static NetworkBluetooth* BluetoothService();   // none
    static void DisposeBluetoothService();
    static bool IsAvailable();                      // false
    static bool Start(bool host, bool visible);     // false
    static bool Start(bool host);                   // false
    static void Update();
    static void Finalize();

    int Send(char* data, int length, unsigned int address);   // nonzero = failure; 0 here
    int SendToAll(char* data, int length);                    // 0 here
    bool Received();                                          // false
    int SyncReceive(bool wait, char* buffer, int size, unsigned int& address) override;  // 0
    int Receive();
    bool Discover(bool start, int seconds);
    bool Check(bool force);
    void* AllocBuffer(int size) override;
    int PushReceive(char* data, int length, unsigned int address);
    int ConnectionStateChanged(int state, void* data, int value) override;
    void Disconnect();
    void Kick(unsigned int address);
    char const* GetHostName();
    bool IsBluetoothUsed();
    bool IsValidBufferSize(int size) override;               // true

    void SetClosing(bool closing) { m_closing = closing; }
    bool IsClosing() const { return m_closing; }

private:
    [[maybe_unused]] int m_mode;  // as created; the radio link has no modes of its own
    bool m_closing;
    unsigned char m_reserved[8];
    PeerData m_peers[PEER_COUNT];
};
