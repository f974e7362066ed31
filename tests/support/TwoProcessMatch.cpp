/*
 * Runs each station in a forked child and drives them all in lockstep over pipes: the parent
 * writes one command line, then blocks until one answer line comes back. Start waits for a child's
 * greeting before it forks the next, sends the veth set-up lines when namespaces are used, and
 * last sends "go" with the host's address, which makes a child run its Setup and pass later lines
 * to the Handler. Both ends count on exactly one answer per line. The parent's methods share
 * m_children, which holds the pids, pipe ends and directories until Stop empties it.
 */
#include "support/TwoProcessMatch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>

#include "platform/Clock.h"

namespace twoproc {

namespace {

// A pipe may take only part of the text in one write, so the rest is sent in further rounds. True
// means the line is in the pipe, not that the other end has read it.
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

// Reads a byte at a time so that nothing past the newline is taken from the pipe and no buffer has
// to live between calls. A pipe that closes in mid-line gives false, with the partial text left in
// `line`.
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

// Runs `ip` with the words of `line` (its first word "ip") in the child's namespace; its
// output goes to the station's log. True when it exits with 0.
bool RunIp(std::string const& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    if (words.empty() || words[0] != "ip") return false;
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must therefore stay unchanged until
    // execvp has run.
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    // Writes out what the station has printed so far, so that it stands in the log ahead of the
    // output of `ip`.
    fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(fileno(stdout), 2);
        execvp("ip", argv.data());
        // Reached only when execvp fails; the status 127 then makes RunIp return false.
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The child: first (in namespace mode) its own network namespace, then the parent's set-up
// lines ("ip ...") until "go <host address>", then commands in, one answer line each, until
// "quit" or the pipe closes.
[[noreturn]] void RunChild(int index, int in, int out, std::string const& dir, Setup const& setup,
                           unsigned short ownPort, unsigned short hostPort, Link link) {
    // The child leaves by _exit throughout, so the exit handlers it inherited from the test
    // process do not run a second time here.
    if (chdir(dir.c_str()) != 0) _exit(3);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The match's log lines would interleave with the parent's output: keep them (standard
    // output and errors) in the child's own directory.
    if (freopen("station.log", "w", stdout) == nullptr) _exit(4);
    dup2(fileno(stdout), 2);
    setvbuf(stderr, nullptr, _IONBF, 0);
    // The new namespace also holds for processes forked later, which is why the `ip` runs of RunIp
    // act on this station's network and not on the parent's.
    if (link == Link::Namespaces && unshare(CLONE_NEWNET) != 0) {
        printf("no network namespace: %s\n", strerror(errno));
        WriteLine(out, "no-namespace");
    } else {
        WriteLine(out, "ready");
    }
    std::string command;
    unsigned int hostAddress = 0;
    while (true) {
        if (!ReadLine(in, command) || command == "quit") {
            fflush(stdout);
            _exit(0);
        }
        if (command.compare(0, 3, "go ") == 0) {
            hostAddress = static_cast<unsigned int>(std::strtoul(command.c_str() + 3, nullptr, 10));
            break;
        }
        if (!WriteLine(out, RunIp(command) ? "ok" : "failed")) _exit(5);
    }
    Clock::UseManual(100000);
    // Setup waits for "go" because in namespace mode the interfaces and addresses exist only once
    // the set-up lines have been answered.
    Handler handler = setup(index, ownPort, hostPort, hostAddress);
    if (!WriteLine(out, "started")) _exit(5);
    while (ReadLine(in, command)) {
        if (command == "quit") break;
        // The clock moves before the handler sees the line: "frame 100016" sets it to 100016, and
        // the handler then gets the whole text.
        if (command.compare(0, 6, "frame ") == 0) Clock::Set(static_cast<uint32_t>(std::strtoul(command.c_str() + 6, nullptr, 10)));
        std::string const answer = handler(command);
        fflush(stdout);
        // The answer must not hold a newline, or the parent would take its second part as the
        // answer to the next command.
        if (!WriteLine(out, answer)) break;
    }
    fflush(stdout);
    _exit(0);
}

// The two ends of the veth pair and their addresses.
char const* const kVethName[2] = {"corv0", "corv1"};
char const* const kVethAddress[2] = {"10.213.0.1", "10.213.0.2"};

}  // namespace

// Binding to port 0 lets the kernel pick a free port, which getsockname reads back; the socket is
// then closed so that a station can bind the number. 0 stands for failure.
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
    Stop();
    if (count == 2) {
        if (StartChildren(count, setup, Link::Namespaces) && JoinByVeth()) {
            m_link = Link::Namespaces;
        } else {
            // Removes the children of the failed attempt, so that the loopback attempt numbers its
            // own from 0 again.
            Stop();
        }
    }
    if (m_link == Link::None && StartChildren(count, setup, Link::Loopback)) m_link = Link::Loopback;
    if (m_link == Link::None) {
        Stop();
        return false;
    }
    in_addr host;
    inet_pton(AF_INET, m_link == Link::Namespaces ? kVethAddress[0] : "127.0.0.1", &host);
    for (int i = 0; i < Count(); ++i) {
        // Each "started" is awaited before the next "go", so the host, index 0, has finished its
        // setup before a client begins.
        if (Ask(i, "go " + std::to_string(host.s_addr)) != "started") {
            Stop();
            return false;
        }
    }
    return true;
}

char const* Harness::Transport() const {
    switch (m_link) {
    case Link::Namespaces: return "a veth pair between two network namespaces (10.213.0.1 and 10.213.0.2)";
    case Link::Loopback: return "127.0.0.1 (loopback, a port per station)";
    default: return "nothing";
    }
}

bool Harness::JoinByVeth() {
    if (Count() != 2) return false;
    // Child 0 makes the pair and the kernel puts the peer end straight into the namespace of child
    // 1, named by its pid. Child 1 must have left the parent's namespace by then, which its
    // "ready" shows.
    std::string const pair = std::string("ip link add ") + kVethName[0] + " type veth peer name " + kVethName[1] +
                             " netns " + std::to_string(m_children[1].pid);
    if (Ask(0, pair) != "ok") return false;
    for (int i = 0; i < 2; ++i) {
        std::string const dev = kVethName[i];
        // The order counts: a default route over the device is refused while the link is down.
        for (std::string const& line : {std::string("ip link set lo up"), "ip addr add " + std::string(kVethAddress[i]) + "/24 dev " + dev,
                                        "ip link set " + dev + " up", "ip route add default dev " + dev}) {
            if (Ask(i, line) != "ok") return false;
        }
    }
    return true;
}

// On false, the children already made stay in m_children, and the caller has to call Stop to end
// them.
bool Harness::StartChildren(int count, Setup const& setup, Link link) {
    std::vector<unsigned short> ports;
    for (int i = 0; i < count; ++i) {
        unsigned short port = FreeUdpPort();
        if (port == 0) return false;
        ports.push_back(port);
    }
    // Text still buffered at the fork would be copied into each child and written out a second
    // time when the child reopens its stdout.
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
            // A child inherits the parent's pipe ends to the stations forked before it. Left open
            // here, they would keep those stations from seeing their pipe close when the parent
            // goes away.
            for (Child const& other : m_children) {
                close(other.toChild);
                close(other.fromChild);
            }
            RunChild(i, down[0], up[1], dir, setup, ports[static_cast<size_t>(i)], ports[0], link);
        }
        close(down[0]);
        // With this end closed in the parent, the child holds the write side, and ReadLine sees
        // the end of the pipe when the child dies.
        close(up[1]);
        Child child;
        child.pid = pid;
        child.toChild = down[1];
        child.fromChild = up[0];
        child.dir = dir;
        // Recorded before the greeting is read, so that Stop also reaches a child that greets
        // wrongly or not at all.
        m_children.push_back(child);
        std::string hello;
        if (!ReadLine(child.fromChild, hello) || hello != "ready") return false;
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

std::string Harness::Log(int index) const {
    if (index < 0 || index >= Count()) return "";
    std::string text;
    if (FILE* f = fopen((m_children[static_cast<size_t>(index)].dir + "/station.log").c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
        fclose(f);
    }
    return text;
}

bool Harness::Frame(unsigned int clockMs) {
    std::string command = "frame " + std::to_string(clockMs);
    // An empty answer counts as a lost station, so a handler has to answer a frame line with some
    // text.
    for (int i = 0; i < Count(); ++i) {
        if (Ask(i, command).empty()) return false;
    }
    return true;
}

bool Harness::RunUntil(unsigned int& clockMs, int stepMs, int maxFrames, std::function<bool()> const& done) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        // Asked before each frame, so a condition that already holds runs none. clockMs is the
        // caller's own: three frames of 16 ms take it from 100000 to 100048.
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
            // waitpid gives 0 only for a child still running after about two seconds (200 waits of
            // 10 ms). One already collected by the loop gives -1, so its pid is not signalled.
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
    m_link = Link::None;
}

}  // namespace twoproc
