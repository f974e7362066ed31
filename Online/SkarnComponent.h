#pragma once
#include <cstdint>

class SkarnObserver;

// Root of the SDK's service components: the observer that gets their results (not owned),
// the game identifier sent with every request, and the user id text (an owned copy).
class SkarnComponent {
public:
    SkarnComponent();
    virtual ~SkarnComponent();

    virtual void Update() = 0;

    void RegisterObserver(SkarnObserver* observer) { m_observer = observer; }
    SkarnObserver* GetObserver() const { return m_observer; }
    void SetKwi(uint32_t kwi) { m_kwi = kwi; }
    uint32_t GetKwi() const { return m_kwi; }
    const char* GetUID() const { return m_uid; }
    void SetUID(const char* uid);

protected:
    SkarnObserver* m_observer;
    uint32_t m_kwi;
    char* m_uid;
};
