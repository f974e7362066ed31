#pragma once

// An event of the multiplayer module: at most two plain function handlers, called in
// order (first slot, then second) with a pointer to the argument record. Add fills the
// first empty slot and silently ignores a third handler; Clean empties both. No
// allocation; lives as long as its owner.
template <typename Args>
class NetworkEvent {
public:
    typedef void (*Handler)(Args* args);

    NetworkEvent() { Clean(); }

    void Clean() {
        m_handlers[0] = nullptr;
        m_handlers[1] = nullptr;
    }
    void Add(Handler handler) {
        for (Handler& slot : m_handlers) {
            if (slot == nullptr) {
                slot = handler;
                return;
            }
        }
    }
    void Raise(Args* args) const {
        for (Handler handler : m_handlers) {
            if (handler != nullptr) {
                handler(args);
            }
        }
    }
    bool IsEmpty() const { return m_handlers[0] == nullptr && m_handlers[1] == nullptr; }
    bool Has(Handler handler) const { return m_handlers[0] == handler || m_handlers[1] == handler; }

private:
    Handler m_handlers[2];
};
