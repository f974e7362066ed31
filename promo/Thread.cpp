/*
 * Runs the virtual Run on a POSIX thread, with two atomic flags shared between it and its owner:
 * one says it runs, the other asks it to stop. Stopping is cooperative, so Join lasts until Run
 * returns.
 */
#include "promo/Thread.h"

#include <sched.h>

#include <cstdio>

Thread::Thread() : m_running(false), m_cancel(false), m_handle(), m_joinable(false) {}

Thread::~Thread() {
    TryToCancel();
    Join();
}

bool Thread::Start() {
    Join();
    // Set before the thread exists: set afterwards, it could overwrite the false that a quickly
    // finished BaseRun has stored.
    m_running.store(true);
    if (pthread_create(&m_handle, nullptr, ThreadRun, this) != 0) {
        m_running.store(false);
        printf("ERROR Start Thread \n");
        return false;
    }
    m_joinable = true;
    return true;
}

void* Thread::ThreadRun(void* arg) {
    if (arg != nullptr) static_cast<Thread*>(arg)->BaseRun();
    return nullptr;
}

void Thread::BaseRun() {
    Run();
    m_cancel.store(false);
    m_running.store(false);
}

void Thread::TryToCancel() {
    if (m_running.load()) m_cancel.store(true);
}

void Thread::Join() {
    if (!m_joinable) return;
    if (pthread_join(m_handle, nullptr) != 0) printf("ERROR Join Thread\n");
    m_joinable = false;
}

void Thread::SetPriority(float p) {
    sched_param param;
    param.sched_priority = static_cast<int>(p * 31);
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);  // refused without privileges: harmless
}

void Thread::YieldThread() { sched_yield(); }
