#pragma once

// MINIMAL FORM — an idle script timeline (start, test, reset). The issue that builds the
// level scripting runtime replaces this file.
class ScriptState {
public:
    ScriptState() : m_started(false) {}
    void start() { m_started = true; }
    bool isStarted() const { return m_started; }
    void reset() { m_started = false; }
    bool isFinished() const { return !m_started; }

private:
    bool m_started;
};
