#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

namespace {
QtPrompt g_qtPrompt;
Prompt *g_prompt = &g_qtPrompt;
QString g_defaultTitle;

QMessageBox::Icon toIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::Ok: break;
    }
    return QMessageBox::Ok;
}
} // namespace

Prompt &Prompt::instance()
{
    return *g_prompt;
}

void Prompt::setInstance(Prompt *prompt)
{
    g_prompt = prompt ? prompt : &g_qtPrompt;
}

void Prompt::setDefaultTitle(const QString &title)
{
    g_defaultTitle = title;
}

QString Prompt::defaultTitle()
{
    return g_defaultTitle;
}

PromptAnswer QtPrompt::message(const QString &text, PromptButtons buttons, PromptIcon icon,
                               const QString &title)
{
    QMessageBox box(toIcon(icon), title.isEmpty() ? defaultTitle() : title, text,
                    toButtons(buttons), QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    default: break;
    }
    // A box closed without a button gives its negative answer.
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

std::optional<QString> QtPrompt::input(const QString &text, const QString &title,
                                       const QString &defaultValue)
{
    bool ok = false;
    QString value = QInputDialog::getText(QApplication::activeWindow(),
                                          title.isEmpty() ? defaultTitle() : title, text,
                                          QLineEdit::Normal, defaultValue, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString QtPrompt::openFileName(const QString &title, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, dir, filter);
}

} // namespace platform
