#include "support/TwoProcessMatch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"

namespace twoproc {

namespace {

bool WriteLine(int fd, std::string const& line) {
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c = 0;
    while (true) {
        ssize_t n = read(fd, &c, 1);
        if (n <= 0) return false;
        if (c == '\n') return true;
        line.push_back(c);
    }
}

// The child's loop: commands in, one answer line each, until "quit" or the pipe closes.
[[noreturn]] void RunChild(int index, int in, int out, std::string const& dir, Setup const& setup,
                           unsigned short ownPort, unsigned short hostPort) {
    if (chdir(dir.c_str()) != 0) _exit(3);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The match's log lines would interleave with the parent's output: keep them in the
    // child's own directory.
    if (freopen("station.log", "w", stdout) == nullptr) _exit(4);
    Clock::UseManual(100000);
    Handler handler = setup(index, ownPort, hostPort);
    std::string command;
    while (ReadLine(in, command)) {
        if (command == "quit") break;
        if (command.compare(0, 6, "frame ") == 0) Clock::Set(static_cast<uint32_t>(std::strtoul(command.c_str() + 6, nullptr, 10)));
        if (!WriteLine(out, handler(command))) break;
    }
    fflush(stdout);
    _exit(0);
}

}  // namespace

unsigned short Harness::FreeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    unsigned short port = 0;
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

Harness::~Harness() {
    Stop();
}

bool Harness::Start(int count, Setup const& setup) {
    std::vector<unsigned short> ports;
    for (int i = 0; i < count; ++i) {
        unsigned short port = FreeUdpPort();
        if (port == 0) return false;
        ports.push_back(port);
    }
    fflush(stdout);
    fflush(stderr);
    for (int i = 0; i < count; ++i) {
        char pattern[] = "/tmp/corvane-station-XXXXXX";
        char* dir = mkdtemp(pattern);
        if (dir == nullptr) return false;
        int down[2], up[2];
        if (pipe(down) != 0) return false;
        if (pipe(up) != 0) {
            close(down[0]);
            close(down[1]);
            return false;
        }
        pid_t pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            for (Child const& other : m_children) {
                close(other.toChild);
                close(other.fromChild);
            }
            RunChild(i, down[0], up[1], dir, setup, ports[static_cast<size_t>(i)], ports[0]);
        }
        close(down[0]);
        close(up[1]);
        Child child;
        child.pid = pid;
        child.toChild = down[1];
        child.fromChild = up[0];
        child.dir = dir;
        m_children.push_back(child);
    }
    return true;
}

std::string Harness::Ask(int index, std::string const& command) {
    if (index < 0 || index >= Count()) return "";
    Child& child = m_children[static_cast<size_t>(index)];
    if (child.pid < 0 || !WriteLine(child.toChild, command)) return "";
    std::string answer;
    if (!ReadLine(child.fromChild, answer)) return "";
    return answer;
}

bool Harness::Frame(unsigned int clockMs) {
    std::string command = "frame " + std::to_string(clockMs);
    for (int i = 0; i < Count(); ++i) {
        if (Ask(i, command).empty()) return false;
    }
    return true;
}

bool Harness::RunUntil(unsigned int& clockMs, int stepMs, int maxFrames, std::function<bool()> const& done) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (done()) return true;
        clockMs += static_cast<unsigned int>(stepMs);
        if (!Frame(clockMs)) return false;
    }
    return done();
}

void Harness::Stop() {
    for (Child& child : m_children) {
        if (child.pid > 0) {
            WriteLine(child.toChild, "quit");
            close(child.toChild);
            close(child.fromChild);
            int status = 0;
            // A child that does not end on its own within a moment is ended by its pid.
            for (int i = 0; i < 200 && waitpid(child.pid, &status, WNOHANG) == 0; ++i) usleep(10000);
            if (waitpid(child.pid, &status, WNOHANG) == 0) {
                kill(child.pid, SIGKILL);
                waitpid(child.pid, &status, 0);
            }
        }
        child.pid = -1;
        if (!child.dir.empty()) {
            std::string log = child.dir + "/station.log";
            unlink(log.c_str());
            rmdir(child.dir.c_str());
        }
    }
    m_children.clear();
}

}  // namespace twoproc
