#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Match stations in processes of their own, stepped by the test process turn by turn.
//
// Each station is a forked child with its own working directory (a fresh temporary program
// directory), SDL's dummy drivers and a manual clock. The parent sends one command line at a
// time ("frame <clock ms>" or any line the station's handler knows) and waits for the one
// answer line, so every child's clock shows the same time when it runs a frame and a match
// is bounded in frames, never in waiting. The stations speak real UDP to each other on
// 127.0.0.1, each on a free port of its own (the transport's port seams), the clients
// pinging the host's port. Children are stopped by pid when the harness ends.
namespace twoproc {

// What a child does with a command line; the returned line goes back to the parent.
// "frame <ms>" has the clock set to <ms> first. "quit" ends the child.
using Handler = std::function<std::string(std::string const& command)>;

// The child's setup: gets its index and the ports (its own, the host's) and returns its
// handler. It runs in the child only.
using Setup = std::function<Handler(int index, unsigned short ownPort, unsigned short hostPort)>;

class Harness {
public:
    Harness() = default;
    ~Harness();
    Harness(Harness const&) = delete;
    Harness& operator=(Harness const&) = delete;

    // Starts `count` children (index 0 is the host); false when a fork or a pipe fails.
    bool Start(int count, Setup const& setup);
    // One command to one child; its answer, or "" when the child is gone.
    std::string Ask(int child, std::string const& command);
    // Every child runs one frame at `clockMs`, in index order; false when one is gone.
    bool Frame(unsigned int clockMs);
    // Frames every `stepMs` until `done` holds or `maxFrames` frames have run; true when done.
    bool RunUntil(unsigned int& clockMs, int stepMs, int maxFrames, std::function<bool()> const& done);
    void Stop();
    char const* Transport() const { return "127.0.0.1 (loopback, a port per station)"; }
    int Count() const { return static_cast<int>(m_children.size()); }

    static unsigned short FreeUdpPort();

private:
    struct Child {
        pid_t pid = -1;
        int toChild = -1;
        int fromChild = -1;
        std::string dir;
    };
    std::vector<Child> m_children;
};

}  // namespace twoproc
