/*
 * Drives a job's steps one after another and gathers how they ended. Between steps it polls for a
 * cancel, and after a failed one it may ask the operator; an empty callback means no cancel and a
 * yes.
 */
#include "reader/link/JobLoop.h"

namespace reader {

JobLoop::JobLoop(JobCallbacks callbacks, FailedStepProgress failedStepProgress)
    : m_callbacks(std::move(callbacks)), m_failedStepProgress(failedStepProgress)
{
}

void JobLoop::status(const QString &text) const
{
    if (m_callbacks.status)
        m_callbacks.status(text);
}

void JobLoop::progress(int value, int maximum) const
{
    if (m_callbacks.progress)
        m_callbacks.progress(value, maximum);
}

bool JobLoop::askToContinue(const QString &question) const
{
    return !m_callbacks.askToContinue || m_callbacks.askToContinue(question);
}

bool JobLoop::cancelRequested() const
{
    return m_callbacks.cancelRequested && m_callbacks.cancelRequested();
}

// A count of 0 or less runs nothing and gives Completed. A cancel during the last step is not
// seen, since the poll comes before a step.
JobLoop::Result JobLoop::run(int count, const std::function<Step(int index)> &step,
                             const std::function<QString(int index)> &question) const
{
    Result result;
    progress(0, count);
    for (int i = 0; i < count; ++i) {
        if (cancelRequested()) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
        const Step done = step(i);
        ++result.stepsRun;
        // With AfterQuestion, when the third of five steps fails, the bar stays at 2 during the
        // question and moves to 3 only on a yes.
        const bool countNow =
            done == Step::Done || m_failedStepProgress == FailedStepProgress::AfterStep;
        if (countNow)
            progress(result.stepsRun, count);
        if (done == Step::Done)
            continue;
        result.failedSteps << i;
        // Stop is tested first, so such a step ends the job without asking.
        if (done == Step::Stop || (question && !askToContinue(question(i)))) {
            result.outcome = Outcome::Stopped;
            return result;
        }
        if (!countNow)
            progress(result.stepsRun, count);
    }
    result.outcome = result.failedSteps.isEmpty() ? Outcome::Completed : Outcome::Failed;
    return result;
}

} // namespace reader
