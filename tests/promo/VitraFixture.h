/*
 * Gives each test a temporary folder of its own and a controller that uses it for both data and
 * saves, plus helpers to name and write files there.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "promo/cVitra.h"
#include "promo/util/VitraNew.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/DataKit.h"

// A catalogue controller whose data and save folders are one fresh directory.
class VitraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops the closing slash of the directory path, because PathOf adds one itself.
        m_folder = m_dir.path().substr(0, m_dir.path().size() - 1);
        m_vitra = new (VITRA_TAG) cVitra(m_folder.c_str(), m_folder.c_str(), 0);
    }
    void TearDown() override { delete m_vitra; }

    std::string PathOf(std::string const& name) const { return m_folder + "/" + name; }
    void Write(std::string const& name, datakit::Bytes const& bytes) const {
        ASSERT_TRUE(datakit::WriteFile(PathOf(name), bytes));
    }

    TempProgramDir m_dir;
    std::string m_folder;
    cVitra* m_vitra = nullptr;
};
