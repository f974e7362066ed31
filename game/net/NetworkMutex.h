#pragma once
#include <pthread.h>

// The transport's mutex. Everything of the multiplayer module runs on the game thread,
// so it is made and destroyed with the transport and never locked.
class NetworkMutex {
public:
    NetworkMutex() { pthread_mutex_init(&m_mutex, nullptr); }
    ~NetworkMutex() { pthread_mutex_destroy(&m_mutex); }
    void Lock() { pthread_mutex_lock(&m_mutex); }
    void Unlock() { pthread_mutex_unlock(&m_mutex); }

private:
    NetworkMutex(NetworkMutex const&) = delete;
    NetworkMutex& operator=(NetworkMutex const&) = delete;
    pthread_mutex_t m_mutex;
};
