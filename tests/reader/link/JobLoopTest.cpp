/*
 * Runs the job loop with scripted steps and checks how it goes on, asks, stops or is cancelled.
 * The table test feeds prepared step results and answers through the callbacks, then compares the
 * outcome, the failed steps and the progress calls. Two further tests cover the later counting of
 * a failed step and a loop without callbacks.
 */
#include "reader/link/JobLoop.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <vector>

using reader::JobLoop;

namespace {

struct LoopCase {
    const char *name;
    std::vector<JobLoop::Step> steps;
    std::vector<bool> answers; // to the questions, in order
    int cancelBeforeStep;      // -1: never
    JobLoop::Outcome outcome;
    int stepsRun;
    QList<int> failed;
    int questions;
};

class JobLoopCases : public ::testing::TestWithParam<LoopCase> {};

TEST_P(JobLoopCases, RunsAsksAndStops)
{
    const LoopCase &c = GetParam();
    std::vector<std::pair<int, int>> progress;
    int asked = 0;
    int started = 0;
    reader::JobCallbacks callbacks;
    callbacks.progress = [&](int value, int maximum) { progress.emplace_back(value, maximum); };
    callbacks.askToContinue = [&](const QString &q) {
        // started has already been raised for the step that failed, so its index is one less.
        EXPECT_EQ(q, QStringLiteral("step %1?").arg(started - 1));
        // A question beyond the prepared answers makes at() throw, so an unexpected one cannot
        // pass unnoticed.
        return c.answers.at(asked++);
    };
    // With cancelBeforeStep 2, the request turns true once steps 0 and 1 have run, and step 2
    // never starts. With -1 it is never true, as started begins at 0.
    callbacks.cancelRequested = [&] { return started == c.cancelBeforeStep; };
    const JobLoop loop(callbacks);
    const auto result = loop.run(
        int(c.steps.size()), [&](int i) { ++started; return c.steps.at(i); },
        [](int i) { return QStringLiteral("step %1?").arg(i); });
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.stepsRun, c.stepsRun);
    EXPECT_EQ(result.failedSteps, c.failed);
    EXPECT_EQ(asked, c.questions);
    ASSERT_FALSE(progress.empty());
    // Progress begins with 0 and the full step count even when there are no steps, and its last
    // value equals the number of steps run.
    EXPECT_EQ(progress.front(), std::make_pair(0, int(c.steps.size())));
    EXPECT_EQ(progress.back().first, c.stepsRun);
}

using S = JobLoop::Step;
using O = JobLoop::Outcome;

// A failure answered with Yes still makes the whole run Failed, although the later steps are done.
// Stop ends the run without a question but is listed among the failed steps. stepsRun includes the
// step that failed or stopped, so "FailureNoStops" gives 1 and not 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobLoopCases,
    ::testing::Values(
        LoopCase{"AllDone", {S::Done, S::Done, S::Done}, {}, -1, O::Completed, 3, {}, 0},
        LoopCase{"FailureYesGoesOn", {S::Done, S::Failed, S::Done}, {true}, -1, O::Failed, 3, {1}, 1},
        LoopCase{"FailureNoStops", {S::Failed, S::Done, S::Done}, {false}, -1, O::Stopped, 1, {0}, 1},
        LoopCase{"StopAsksNothing", {S::Done, S::Stop, S::Done}, {}, -1, O::Stopped, 2, {1}, 0},
        LoopCase{"CancelBetweenSteps", {S::Done, S::Done, S::Done}, {}, 2, O::Cancelled, 2, {}, 0},
        LoopCase{"NoSteps", {}, {}, -1, O::Completed, 0, {}, 0}),
    testsupport::caseName);

TEST(JobLoop, FailedStepCountedAfterTheQuestionWhenAsked)
{
    std::vector<int> progress;
    reader::JobCallbacks callbacks;
    callbacks.progress = [&](int value, int) { progress.push_back(value); };
    callbacks.askToContinue = [&](const QString &) {
        progress.push_back(-1); // the question
        // At the first question the list is 0, 1, -1, so its size 3 means Yes. At the second it is
        // 0, 1, -1, 2, -1, and size 5 means No.
        return progress.size() < 4;
    };
    const JobLoop loop(callbacks, JobLoop::FailedStepProgress::AfterQuestion);
    const auto result = loop.run(4, [](int i) { return i == 1 || i == 2 ? S::Failed : S::Done; },
                                 [](int) { return QStringLiteral("?"); });
    EXPECT_EQ(result.outcome, O::Stopped);
    // Step 1 failed, Yes, counted; step 2 failed, No: the bar stays at the steps before it.
    EXPECT_EQ(progress, (std::vector<int>{0, 1, -1, 2, -1}));
}

TEST(JobLoop, WithoutCallbacksAFailureGoesOn)
{
    // With no one to ask, a failure is taken as Yes and the loop must not call the unset
    // functions.
    const JobLoop loop;
    const auto result = loop.run(2, [](int i) { return i == 0 ? S::Failed : S::Done; },
                                 [](int) { return QStringLiteral("?"); });
    EXPECT_EQ(result.outcome, O::Failed);
    EXPECT_EQ(result.stepsRun, 2);
}

} // namespace
