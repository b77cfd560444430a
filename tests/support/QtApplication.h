#pragma once
// A test program's one QApplication, made before the first test by registering
// this environment in any test file of the program (registering it twice is harmless).

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QApplication::instance())
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "motivo_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

}  // namespace testing_support
