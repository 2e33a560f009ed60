#pragma once

namespace orv::test {

// A Qt application object (QGuiApplication, QApplication) for the length of one test, with a
// program name as its only argument.
template <typename Application>
class TestApplication {
public:
    TestApplication() : application_(argc_, argv_) {}
    TestApplication(const TestApplication&) = delete;
    TestApplication& operator=(const TestApplication&) = delete;

private:
    int argc_ = 1;
    char name_[12] = "orvane_test";
    char* argv_[2] = {name_, nullptr};
    Application application_;
};

}  // namespace orv::test
