#pragma once

#include "platform/ui/Prompt.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

// Answers prompts from a queue and records every text shown. Installs itself while alive.
// With an empty queue a message gets its positive answer (Ok or Yes), an input box is
// cancelled and a file dialog returns an empty name.
class ScriptedPrompt : public platform::Prompt {
public:
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    void answer(platform::PromptAnswer a) { m_answers.push_back(a); }
    void answerInput(const QString &value) { m_inputs.push_back(value); }
    void answerFile(const QString &path) { m_files.push_back(path); }

    platform::PromptAnswer message(const QString &text, platform::PromptButtons buttons,
                                   platform::PromptIcon icon, const QString &title) override;
    std::optional<QString> input(const QString &text, const QString &title,
                                 const QString &defaultValue) override;
    QString openFileName(const QString &title, const QString &dir,
                         const QString &filter) override;

    // Runs while each message is on the screen, before it is answered: a test holds the box
    // open there and looks at what goes on meanwhile.
    std::function<void(const QString &text)> whileShown;

    // Every text shown, in order (messages, input prompts, file dialog titles).
    QStringList shown;
    QString last() const { return shown.isEmpty() ? QString() : shown.last(); }
    // The buttons of every message, in order.
    std::vector<platform::PromptButtons> asked;

private:
    std::deque<platform::PromptAnswer> m_answers;
    std::deque<QString> m_inputs;
    std::deque<QString> m_files;
};

} // namespace testsupport
