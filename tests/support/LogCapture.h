// Captures the game's log lines while a test runs a step: System::Print/Println/Log and
// the readers' refusals go to standard output, the start-up errors to standard error.
//
//     LogCapture log;              // capturing from here
//     reader.Load(bad);
//     EXPECT_TRUE(log.Contains("bad count"));   // ends the capture on first use
//
// One capture at a time (the streams are redirected to a file underneath).
#pragma once

#include <string>

class LogCapture {
public:
    enum Streams { kStdout = 1, kStderr = 2, kBoth = 3 };
    explicit LogCapture(Streams streams = kBoth);
    ~LogCapture();
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    // What was written since the capture began (standard output, then standard error); the
    // first call ends the capture and later calls answer the same text.
    std::string const& Text();
    bool Contains(std::string const& part) { return Text().find(part) != std::string::npos; }

private:
    void Stop();
    int m_streams;
    bool m_running = true;
    std::string m_text;
};
