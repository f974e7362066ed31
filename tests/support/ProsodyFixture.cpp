/*
 * Builds a throwaway chat server by running shell commands in a temporary folder, then starts
 * prosody there as a child process. Start goes through certificates, configuration, accounts, fork
 * and a wait for the port, in that order, since each stage uses files or values from those before
 * it. A failing stage leaves its reason in m_failure. Stop ends the child and deletes the folder,
 * and TestProsody ties both to the life of the test process.
 */
#include "tests/support/ProsodyFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// Binds to port zero so the system picks a free port, reads the number back and closes the socket
// so that prosody can bind it. Returns 0 on failure.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

// A completed connect is the sign that the server listens; the connection is dropped at once
// without sending anything.
bool CanConnect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

// Asks the shell to look the program up on the PATH and goes by its exit status.
bool Installed(char const* program) {
    std::string command = std::string("command -v ") + program + " > /dev/null 2>&1";
    return system(command.c_str()) == 0;
}
}

bool ProsodyServer::Run(std::string const& command) {
    // The parentheses make the redirection cover a whole chain such as "cat ... && mkdir ...".
    // Each run overwrites setup.log, so it holds the output of the last command only.
    std::string full = "cd '" + m_dir + "' && (" + command + ") > '" + m_dir + "/setup.log' 2>&1";
    if (system(full.c_str()) != 0) {
        m_failure = "failed: " + command;
        return false;
    }
    return true;
}

bool ProsodyServer::Start() {
    if (!Installed("prosody") || !Installed("prosodyctl") || !Installed("openssl")) {
        m_failure = "prosody or openssl is not installed";
        // Set only here, so that tests can tell a machine without the tools from a setup that
        // failed.
        m_notInstalled = true;
        return false;
    }
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/corvane-prosody-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        m_failure = "no temporary folder";
        return false;
    }
    m_dir = dir;
    const char* ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    // The backslashes reach the shell and keep the name with its spaces one argument.
    std::string subject = "-subj /CN=Corvane\\ Test\\ CA";
    // The order matters: the authority's key and certificate must exist before they sign the
    // localhost request, and the chain joins the signed certificate with the authority's. The
    // first failing command ends the sequence. The second authority signs nothing for the server.
    if (!Run(std::string("openssl req -x509 ") + ec + " -keyout ca.key -out ca.crt -days 3 " + subject) ||
        !Run(std::string("openssl req -x509 ") + ec + " -keyout other-ca.key -out other-ca.crt -days 3 " + subject) ||
        !Run(std::string("openssl req ") + ec + " -keyout localhost.key -out localhost.csr -subj /CN=localhost") ||
        !Run("printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n"
             "keyUsage=digitalSignature,keyEncipherment\\nextendedKeyUsage=serverAuth\\n' > ext.cnf") ||
        !Run("openssl x509 -req -in localhost.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out localhost.crt "
             "-days 3 -extfile ext.cnf") ||
        !Run("cat localhost.crt ca.crt > localhost-chain.crt && mkdir -p data && chmod 600 localhost.key")) {
        return false;
    }
    // Chosen before the configuration is written, which names it as the client port.
    m_port = FreePort();
    std::ofstream config(m_dir + "/prosody.cfg.lua");
    config << "interfaces = { \"127.0.0.1\" }\n"
           << "c2s_ports = { " << m_port << " }\n"
           << "c2s_direct_tls_ports = { }\n"
           << "s2s_ports = { }\n"
           << "http_ports = { }\nhttps_ports = { }\ncomponent_ports = { }\n"
           << "daemonize = false\nrun_as_root = true\n"
           << "data_path = \"" << m_dir << "/data\"\n"
           << "pidfile = \"" << m_dir << "/prosody.pid\"\n"
           << "log = { info = \"" << m_dir << "/prosody.log\" }\n"
           << "modules_enabled = { \"roster\", \"saslauth\", \"tls\", \"disco\", \"ping\", \"posix\", \"version\" }\n"
           << "modules_disabled = { \"s2s\", \"offline\", \"register\", \"c2s_csi\" }\n"
           << "authentication = \"internal_hashed\"\n"
           << "c2s_require_encryption = false\n"
           << "allow_unencrypted_plain_auth = true\n"
           << "VirtualHost \"localhost\"\n"
           << "  ssl = { key = \"" << m_dir << "/localhost.key\", certificate = \"" << m_dir << "/localhost-chain.crt\" }\n"
           << "Component \"conference.localhost\" \"muc\"\n"
           << "  restrict_room_creation = false\n"
           << "  muc_room_default_public = true\n";
    // Flushes the file, which prosodyctl reads in the registrations below.
    config.close();
    for (char const* user : {"playerone", "playertwo", "playerthree", "rawpeer"}) {
        if (!Register(user, std::string(user) + "-pw")) {
            return false;
        }
    }

    m_pid = fork();
    if (m_pid == 0) {
        std::string configPath = m_dir + "/prosody.cfg.lua";
        std::string out = m_dir + "/stdout.log";
        FILE* sink = freopen(out.c_str(), "w", stdout);
        (void)sink;
        // Opened for appending, so that it does not truncate the file stdout was just sent to.
        sink = freopen(out.c_str(), "a", stderr);
        (void)sink;
        execlp("prosody", "prosody", "--config", configPath.c_str(), static_cast<char*>(nullptr));
        // Reached only when prosody could not be executed. _exit skips the exit handlers inherited
        // from the test process.
        _exit(127);
    }
    if (m_pid < 0) {
        m_failure = "fork failed";
        return false;
    }
    for (int i = 0; i < 200; ++i) {   // at most 10 s
        if (CanConnect(m_port)) {
            return true;
        }
        int status = 0;
        // A child that has already ended is reaped here, and m_pid is reset so that Stop does not
        // signal a process id that is no longer ours.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_failure = "prosody ended at start: " + LogText();
            return false;
        }
        timespec pause{0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    m_failure = "prosody did not listen";
    Stop();
    return false;
}

void ProsodyServer::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        // Gives the server up to 5 s (100 waits of 50 ms) to end by itself. If it is reaped here,
        // the waitpid below returns -1 rather than 0 and SIGKILL is skipped.
        for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i) {
            timespec pause{0, 50 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
    // Also runs when no child was started, which removes the folder of a setup that broke off.
    // Clearing the name makes a second Stop do nothing.
    if (!m_dir.empty()) {
        std::string command = "rm -rf '" + m_dir + "'";
        if (system(command.c_str()) != 0) {
            fprintf(stderr, "could not remove %s\n", m_dir.c_str());
        }
        m_dir.clear();
    }
}

// Reads from the server's folder, so call it before Stop deletes that.
std::string ProsodyServer::LogText() const {
    std::ifstream in(m_dir + "/prosody.log");
    std::stringstream text;
    text << in.rdbuf();
    std::ifstream out(m_dir + "/stdout.log");
    text << out.rdbuf();
    return text.str();
}

// Needs the configuration file that Start writes, as prosodyctl finds the data folder through it.
bool ProsodyServer::Register(std::string const& user, std::string const& password) {
    return Run("prosodyctl --config '" + m_dir + "/prosody.cfg.lua' register '" + user + "' localhost '" + password +
               "'");
}

ProsodyServer& TestProsody() {
    // Initialised once, on the first call. The result of Start is not checked here, so callers
    // look at Running() and Failure(). The exit handler is registered even after a failed start,
    // to clear the folder, and the object is not deleted, so it still exists when that handler
    // runs.
    static ProsodyServer* server = [] {
        ProsodyServer* started = new ProsodyServer();
        started->Start();
        atexit([] { TestProsody().Stop(); });
        return started;
    }();
    return *server;
}
