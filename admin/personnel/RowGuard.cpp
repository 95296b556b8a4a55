/*
 * Decides whether an action may go on while a panel holds unsaved values. It keeps no edit state
 * itself but asks the page through the functions in Panel.
 */
#include "admin/personnel/RowGuard.h"

#include "platform/ui/Prompt.h"

RowGuard::RowGuard(Panel panel, std::function<QString(const QString &)> translate)
    : m_panel(std::move(panel)), m_translate(std::move(translate))
{
}

bool RowGuard::settle(Way way, const QString &heading) const
{
    // A panel without a pending function counts as having nothing unsaved; save and drop are
    // called unchecked, so they must be supplied.
    if (!m_panel.pending || !m_panel.pending())
        return true;
    if (way == Way::Write)
        return m_panel.save(way);
    const QString question = (m_panel.row ? m_panel.row() : QString())
        + m_translate(QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz")) + QStringLiteral("?");
    switch (platform::Prompt::instance().message(heading.isEmpty() ? question
                                                                    : heading + QStringLiteral("\r\n") + question,
                                                 platform::PromptButtons::YesNoCancel)) {
    case platform::PromptAnswer::Yes:
        return m_panel.save(way);
    case platform::PromptAnswer::No:
        m_panel.drop();
        return true;
    // Any answer but Yes or No stops the action and leaves the edit untouched.
    default:
        return false;
    }
}
