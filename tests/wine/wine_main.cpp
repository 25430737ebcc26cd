// The main function of the Wine end-to-end test programs: one WineSession (private X display,
// openbox, Wine prefix and server) for all tests of the program.
#include <gtest/gtest.h>

#include "wine_fixture.h"

namespace winetest {

namespace {

WineSession* g_session = nullptr;

class WineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        g_session = &m_session;
        const std::string failed = m_session.Start();
        ASSERT_EQ(failed, "") << "the Wine session did not start";
    }
    void TearDown() override { m_session.Stop(); }

private:
    WineSession m_session;
};

}  // namespace

WineSession& Session() {
    return *g_session;
}

}  // namespace winetest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Never the user's display: the session sets its own.
    unsetenv("DISPLAY");
    ::testing::AddGlobalTestEnvironment(new winetest::WineEnvironment);
    return RUN_ALL_TESTS();
}
