#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace reader {

// What a long reader job (bell calendar, transfers, downloads, the collector run) tells the
// window that started it and what it asks of it. Every callback may be empty.
struct JobCallbacks {
    // The status line ("Cihaz: <n> : <step>...").
    std::function<void(const QString &text)> status;
    // The progress bar: value of maximum.
    std::function<void(int value, int maximum)> progress;
    // After a failed step: true (Yes) goes on, false stops.
    std::function<bool(const QString &question)> askToContinue;
    // Polled before each step; the waits of the exchange let the window's Cancel run.
    std::function<bool()> cancelRequested;
};

// The one loop of the long reader jobs: runs the steps in order, reports progress after each,
// asks whether to go on after a failed one and stops between steps when cancelled. The steps
// do the reader work; the loop never touches a window.
class JobLoop {
public:
    enum class Step {
        Done,
        Failed, // the step failed; the operator is asked whether to go on
        Stop,   // the step failed and the job cannot go on (no question)
    };
    enum class Outcome {
        Completed, // every step done
        Failed,    // every step run, some failed
        Stopped,   // ended after a failed step: the operator said No, or a step said Stop
        Cancelled, // the operator cancelled between steps
    };
    struct Result {
        Outcome outcome = Outcome::Completed;
        int stepsRun = 0;
        QList<int> failedSteps;
        bool allDone() const { return outcome == Outcome::Completed; }
    };

    // When progress counts a step: right after it (the default), or, for a failed step,
    // once the operator has chosen to go on, so that a job stopped there shows the steps
    // before it.
    enum class FailedStepProgress { AfterStep, AfterQuestion };

    explicit JobLoop(JobCallbacks callbacks = {},
                     FailedStepProgress failedStepProgress = FailedStepProgress::AfterStep);

    void status(const QString &text) const;
    void progress(int value, int maximum) const;
    bool askToContinue(const QString &question) const;
    bool cancelRequested() const;
    const JobCallbacks &callbacks() const { return m_callbacks; }

    // Runs step(0) .. step(count - 1). question(i) is asked after step i failed; with no
    // question the job goes on. Progress is reported as steps run of count.
    [[nodiscard]] Result run(int count, const std::function<Step(int index)> &step,
                             const std::function<QString(int index)> &question = {}) const;

private:
    JobCallbacks m_callbacks;
    FailedStepProgress m_failedStepProgress;
};

} // namespace reader
