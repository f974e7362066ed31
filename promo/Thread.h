#pragma once
#include <pthread.h>

#include <atomic>

// A minimal POSIX thread: Start runs Run() on a new thread, joining the thread a previous
// Start made first. The destructor asks a running thread to stop and joins it.
class Thread {
public:
    Thread();
    virtual ~Thread();
    virtual void Run() = 0;

    bool Start();
    void Join();
    void TryToCancel();
    bool IsRunning() const { return m_running.load(); }
    bool CancelRequested() const { return m_cancel.load(); }
    void SetPriority(float p);
    static void YieldThread();
    static void SleepThread(int) {}

    static void* ThreadRun(void* arg);
    void BaseRun();

private:
    Thread(Thread const&) = delete;
    Thread& operator=(Thread const&) = delete;

    std::atomic<bool> m_running;
    std::atomic<bool> m_cancel;
    pthread_t m_handle;
    bool m_joinable;
};
