#pragma once
// A prosody chat server on loopback for one test binary: a test certificate authority and a
// certificate for localhost and 127.0.0.1 made with openssl in a temporary folder, a
// configuration with a free client port and the room service conference.localhost, data,
// pid and log in that folder. Started on first use, stopped by pid at exit.
#include <sys/types.h>

#include <string>

class ProsodyServer {
public:
    bool Start();
    void Stop();
    bool Running() const { return m_pid > 0; }
    int Port() const { return m_port; }
    std::string const& Dir() const { return m_dir; }
    std::string CACert() const { return m_dir + "/ca.crt"; }
    std::string OtherCACert() const { return m_dir + "/other-ca.crt"; }   // signed nothing here
    std::string LogText() const;
    // Creates (or re-creates) an account on localhost. Start makes playerone, playertwo,
    // playerthree and rawpeer, each with the password <name>-pw.
    bool Register(std::string const& user, std::string const& password);
    std::string const& Failure() const { return m_failure; }
    // The machine has no prosody or openssl: the only reason a chat test may skip.
    bool NotInstalled() const { return m_notInstalled; }

private:
    bool Run(std::string const& command);

    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_dir;
    std::string m_failure;
    bool m_notInstalled = false;
};

// The one server of the test binary; null when prosody or openssl is missing or it could
// not start (Failure() says why).
ProsodyServer& TestProsody();
