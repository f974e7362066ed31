#pragma once
// A test server script (tests/servers/<name>) run as a child process: it prints "PORT <n>"
// once it listens on loopback, then takes one JSON command a line on stdin and answers
// each with one line. Stopped by its pid ("quit", then waited for).
#include <sys/types.h>

#include <string>

class ServerProcess {
public:
    bool Start(std::string const& script);
    void Stop();
    int Port() const { return m_port; }
    std::string Command(std::string const& json);

    static std::string ScriptPath(std::string const& name);   // tests/servers/<name>
    static std::string JsonString(std::string const& text);   // a quoted JSON string of bytes
    static std::string Unescape(std::string const& text);     // \\, \t, \n, \r, \xNN

private:
    bool ReadLine(std::string& line);

    pid_t m_pid = -1;
    int m_to = -1;
    int m_from = -1;
    int m_port = 0;
    std::string m_buffer;
};
