/*
 * Runs a Python script as a child process and talks to it over two pipes, one line each way. Start
 * forks, wires the pipes to the child's stdin and stdout and reads the port line; Command can then
 * be called until Stop. ReadLine, under both Start and Command, keeps bytes past a newline in
 * m_buffer for the next call.
 */
#include "tests/support/ServerProcess.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// The tests' source folder, from the build: a compiler cache with a base folder makes a file's
// own name relative to the folder it was compiled in, which is not where a test runs.
std::string ServerProcess::ScriptPath(std::string const& name) {
    return std::string(CORVANE_TESTS_SOURCE_DIR) + "/servers/" + name;
}

std::string ServerProcess::JsonString(std::string const& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string ServerProcess::Unescape(std::string const& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        if (c == 't') out += '\t';
        else if (c == 'n') out += '\n';
        else if (c == 'r') out += '\r';
        else if (c == 'x' && i + 2 < text.size() + 1) {
            out += static_cast<char>(strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else out += c;
    }
    return out;
}

bool ServerProcess::Start(std::string const& script) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        execlp("python3", "python3", script.c_str(), "0", static_cast<char*>(nullptr));
        // Reached only if python3 cannot be run; the child's exit closes its pipe end, so the
        // parent's ReadLine fails and Start returns false.
        _exit(127);
    }
    // The parent must drop its copy of the child's write end, or read() would never report the end
    // of the stream after the child exits.
    close(toChild[0]);
    close(fromChild[1]);
    m_to = toChild[1];
    m_from = fromChild[0];
    std::string line;
    if (!ReadLine(line) || line.compare(0, 5, "PORT ") != 0) return false;
    m_port = atoi(line.c_str() + 5);
    return m_port > 0;
}

void ServerProcess::Stop() {
    if (m_pid > 0) {
        // Command waits for the answer or its failure before the pipes close.
        Command("{\"cmd\":\"quit\"}");
        close(m_to);
        close(m_from);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

bool ServerProcess::ReadLine(std::string& line) {
    for (;;) {
        size_t newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return true;
        }
        struct pollfd p = {m_from, POLLIN, 0};
        // The 60 seconds apply to each wait for data, not to the whole line.
        if (poll(&p, 1, 60000) <= 0) return false;
        char chunk[65536];
        ssize_t n = read(m_from, chunk, sizeof(chunk));
        if (n <= 0) return false;
        m_buffer.append(chunk, static_cast<size_t>(n));
    }
}

std::string ServerProcess::Command(std::string const& json) {
    std::string line = json + "\n";
    // An empty string stands for no running child, a failed write or no answer.
    if (m_pid <= 0 || write(m_to, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    std::string answer;
    ReadLine(answer);
    return answer;
}
