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
// is bounded in frames, never in waiting. The stations speak real UDP to each other:
// - two stations, where the run may make network namespaces: each child in a namespace of
//   its own, the two joined by a veth pair (10.213.0.1 the host, 10.213.0.2 the client),
//   each with its loopback up and a default route over its end of the pair;
// - otherwise on 127.0.0.1, each station on a free port of its own (the transport's port
//   seams), the clients pinging the host's port.
// Transport() says which. Children are stopped by pid when the harness ends.
// GameProcess.h puts a real game in each child; this file only knows command lines.
namespace twoproc {

// What a child does with a command line; the returned line goes back to the parent.
// "frame <ms>" has the clock set to <ms> first. "quit" ends the child.
using Handler = std::function<std::string(std::string const& command)>;

// The child's setup: gets its index, the ports (its own, the host's) and the host's IPv4
// address (network order) and returns its handler. It runs in the child only.
using Setup = std::function<Handler(int index, unsigned short ownPort, unsigned short hostPort,
                                    unsigned int hostAddress)>;

// How the stations reach each other.
enum class Link { None, Namespaces, Loopback };

class Harness {
public:
    Harness() = default;
    ~Harness();
    Harness(Harness const&) = delete;
    Harness& operator=(Harness const&) = delete;

    // Starts `count` children (index 0 is the host): two in network namespaces joined by a
    // veth pair when the run may make them, else (or for more) on loopback. False when
    // neither works.
    bool Start(int count, Setup const& setup);
    // One command to one child; its answer, or "" when the child is gone.
    std::string Ask(int child, std::string const& command);
    // Every child runs one frame at `clockMs`, in index order; false when one is gone.
    bool Frame(unsigned int clockMs);
    // Frames every `stepMs` until `done` holds or `maxFrames` frames have run; true when done.
    bool RunUntil(unsigned int& clockMs, int stepMs, int maxFrames, std::function<bool()> const& done);
    void Stop();
    // What the child wrote to its log (its standard output) so far; "" once stopped.
    std::string Log(int child) const;
    Link LinkUsed() const { return m_link; }
    char const* Transport() const;
    int Count() const { return static_cast<int>(m_children.size()); }

    static unsigned short FreeUdpPort();

private:
    bool StartChildren(int count, Setup const& setup, Link link);
    bool JoinByVeth();
    struct Child {
        pid_t pid = -1;
        int toChild = -1;
        int fromChild = -1;
        std::string dir;
    };
    std::vector<Child> m_children;
    Link m_link = Link::None;
};

}  // namespace twoproc
