// The store's tests write item files and load them at once: a damaged or short file would count
// as another program's write under way, never judged while the load waits. They run with no quiet
// time (what they wrote is judged at once); the tests of other programs' writes set their own
// (itemtest::WriterTiming).
#include "orv/gtest.h"

#include "WriterWait.h"

namespace {

class ShortWriterWait : public ::testing::Environment {
public:
    void SetUp() override
    {
        const WriterWait::Timing timing = {0, 10, 50, 3000};
        WriterWait::setTimingForTests(&timing);
    }
};

::testing::Environment* const kShortWriterWait = ::testing::AddGlobalTestEnvironment(new ShortWriterWait);

}  // namespace
