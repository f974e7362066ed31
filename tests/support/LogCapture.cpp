/*
 * Redirects the chosen streams from construction until the first Text call or destruction;
 * m_running lets Stop collect the text once.
 */
#include "tests/support/LogCapture.h"

#include <cstdio>

#include <gtest/gtest.h>

LogCapture::LogCapture(Streams streams) : m_streams(streams) {
    // Flushed first, or output buffered earlier would land in the capture.
    fflush(stdout);
    fflush(stderr);
    if (m_streams & kStdout) testing::internal::CaptureStdout();
    if (m_streams & kStderr) testing::internal::CaptureStderr();
}

LogCapture::~LogCapture() { Stop(); }

void LogCapture::Stop() {
    if (!m_running) return;
    m_running = false;
    fflush(stdout);
    fflush(stderr);
    if (m_streams & kStdout) m_text += testing::internal::GetCapturedStdout();
    if (m_streams & kStderr) m_text += testing::internal::GetCapturedStderr();
}

std::string const& LogCapture::Text() {
    Stop();
    return m_text;
}
