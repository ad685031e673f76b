// The piano's recordings are decoded whenever no instance holds them. A run
// of many tests constructs and destroys many processors, so it keeps them
// decoded from start to end; a run of a single test (as CTest runs them)
// decodes only when that test needs them.
#include "processor/piano/PianoRecordings.h"

#include <gtest/gtest.h>

namespace
{
    class DecodedRecordingsEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1)
                recordings = PianoRecordings::shared();
        }

        void TearDown() override { recordings.reset(); }

    private:
        std::shared_ptr<const PianoRecordings> recordings;
    };

    [[maybe_unused]] auto* const decodedRecordingsEnvironment
        = ::testing::AddGlobalTestEnvironment (new DecodedRecordingsEnvironment());
}
