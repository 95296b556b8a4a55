/*
 * Stands in for the user: each call logs its text, then takes the oldest queued reply of its own
 * kind, so messages, inputs and files can be queued independently.
 */
#include "tests/support/ScriptedPrompt.h"

namespace testsupport {

using platform::PromptAnswer;
using platform::PromptButtons;

ScriptedPrompt::ScriptedPrompt()
{
    platform::Prompt::setInstance(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    // Passes null instead of putting back a prompt installed earlier.
    platform::Prompt::setInstance(nullptr);
}

PromptAnswer ScriptedPrompt::message(const QString &text, PromptButtons buttons,
                                     platform::PromptIcon, const QString &)
{
    shown << text;
    asked.push_back(buttons);
    // Runs before the queue is looked at, so the hook can still queue the answer to this very
    // message.
    if (whileShown)
        whileShown(text);
    if (!m_answers.empty()) {
        PromptAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel ? PromptAnswer::Ok
                                                                              : PromptAnswer::Yes;
}

std::optional<QString> ScriptedPrompt::input(const QString &text, const QString &,
                                             const QString &)
{
    shown << text;
    // Nullopt means cancelled; a queued empty string still counts as an answer.
    if (m_inputs.empty())
        return std::nullopt;
    QString v = m_inputs.front();
    m_inputs.pop_front();
    return v;
}

QString ScriptedPrompt::openFileName(const QString &title, const QString &, const QString &)
{
    shown << title;
    if (m_files.empty())
        return QString();
    QString v = m_files.front();
    m_files.pop_front();
    return v;
}

} // namespace testsupport
