// The store's tests write item files and load them at once: a damaged file would count as a write
// under way for the program's quiet time (seconds) before it is set aside. They run with a short
// one; the tests of other programs' writes set their own (itemtest::WriterTiming).
#include "orv/gtest.h"

#include "WriterWait.h"

namespace {

class ShortWriterWait : public ::testing::Environment {
public:
    void SetUp() override
    {
        const WriterWait::Timing timing = {100, 10, 50, 3000};
        WriterWait::setTimingForTests(&timing);
    }
};

::testing::Environment* const kShortWriterWait = ::testing::AddGlobalTestEnvironment(new ShortWriterWait);

}  // namespace
