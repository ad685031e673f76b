// The lock-free "is there a take" answer the take strip asks on every repaint
// must agree with the take itself at every step of its life.
#include "recording/RecordingFixtures.h"

#include <gtest/gtest.h>

namespace
{
    struct TakePresence : public ::testing::Test, public HalfBeatBlocks
    {
        void expectAgreesWithTheTake (const char* when)
        {
            EXPECT_EQ (h.processor.hasTake(), ! h.processor.getRecordedNotes().empty()) << when;
        }
    };
}

TEST_F (TakePresence, FollowsTheTakeFromEmptyThroughRecordedToANewTake)
{
    EXPECT_FALSE (h.processor.hasTake()) << "a new processor";

    h.processor.startRecording();
    h.processAndAdvance ({ TestEvent::on (60, 100) });
    expectAgreesWithTheTake ("a note still held is not in the take yet");
    EXPECT_FALSE (h.processor.hasTake());

    h.processAndAdvance ({ TestEvent::off (60) });
    EXPECT_TRUE (h.processor.hasTake()) << "the first note ended";

    h.processor.stopRecording();
    EXPECT_TRUE (h.processor.hasTake()) << "stopping keeps the take";

    h.processor.startRecording();
    EXPECT_FALSE (h.processor.hasTake()) << "a new take starts empty";
    h.processAndAdvance();
    expectAgreesWithTheTake ("a block without notes");
}
