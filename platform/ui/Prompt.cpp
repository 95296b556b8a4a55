/*
 * Routes the program's questions and messages to one replaceable prompt object, by default one
 * that opens Qt dialogs over the active window, and puts Qt's own texts into the interface
 * language. ApplyInterfaceLanguage fills the shared state, a translator or a set of button texts,
 * and messageBox reads it each time it builds a box, so a language change shows from the next box
 * on. The default title is shared in the same way and stands in wherever a message or input passes
 * an empty one.
 */
#include "platform/ui/Prompt.h"

#include "suite/Language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <array>

namespace platform {

namespace {
QtPrompt g_qtPrompt;
// Never null: setInstance puts the Qt prompt back when it is given nullptr, so instance() can
// dereference it unchecked.
Prompt *g_prompt = &g_qtPrompt;
QString g_defaultTitle;

// Qt's translation of the interface language, while one is installed.
std::unique_ptr<QTranslator> g_qtTranslator;

// The standard buttons and their captions from the language data; empty where Qt's own
// (translated) caption stands.
struct ButtonCaption {
    // The source text that is looked up in the language data, held as UTF-8.
    QMessageBox::StandardButton button;
    const char *turkish;
};
constexpr std::array<ButtonCaption, 4> ButtonCaptions = {{{QMessageBox::Ok, "Tamam"},
                                                          {QMessageBox::Cancel, "İptal"},
                                                          {QMessageBox::Yes, "Evet"},
                                                          {QMessageBox::No, "Hayır"}}};
// Parallel to ButtonCaptions: entry i is the text for button i, so both arrays must keep the same
// length and order.
std::array<QString, 4> g_buttonTexts;

// The Qt language code of each LanguageIndex (Language::columnNames() order).
constexpr std::array<const char *, Language::LanguageCount> LanguageCodes = {
    "tr", "en", "ar", "bs", "mk", "sq", "es", "pl", "ro", "ru", "ms"};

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

// The Safe forms show the same buttons as their plain forms; messageBox sets their different
// default afterwards.
QMessageBox::StandardButtons toButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoSafe: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
    case PromptButtons::YesNoCancelSafe:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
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

// Tries Qt's translation file first and falls back to the language data, leaving just one of the
// two sources active.
void ApplyInterfaceLanguage(const Language &language)
{
    const int index = language.languageIndex();
    // An index outside the table, -1 for instance, reads as Turkish.
    const QString code = QString::fromLatin1(
        index >= 0 && index < int(LanguageCodes.size()) ? LanguageCodes[index] : "tr");
    QLocale::setDefault(QLocale(code));
    // The old translator leaves the application before it is destroyed, and before the new file is
    // tried, so a failed load does not keep the previous language's texts.
    if (g_qtTranslator) {
        QCoreApplication::removeTranslator(g_qtTranslator.get());
        g_qtTranslator.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_") + code,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Installing does not take ownership, so the translator is kept in g_qtTranslator for as
        // long as it is in use.
        QCoreApplication::installTranslator(translator.get());
        g_qtTranslator = std::move(translator);
        // Captions left from an earlier fallback would otherwise override Qt's translated ones in
        // messageBox.
        g_buttonTexts = {};
        return;
    }
    for (std::size_t i = 0; i < ButtonCaptions.size(); ++i)
        g_buttonTexts[i] = language.Translate(QString::fromUtf8(ButtonCaptions[i].turkish));
}

std::unique_ptr<QMessageBox> QtPrompt::messageBox(const QString &text, PromptButtons buttons,
                                                  PromptIcon icon, const QString &title)
{
    auto box = std::make_unique<QMessageBox>(toIcon(icon),
                                             title.isEmpty() ? Prompt::defaultTitle() : title,
                                             text, toButtons(buttons), QApplication::activeWindow());
    for (std::size_t i = 0; i < ButtonCaptions.size(); ++i) {
        // Null for a standard button this box does not have, such as Cancel in a Yes and No
        // question.
        QAbstractButton *button = box->button(ButtonCaptions[i].button);
        if (button && !g_buttonTexts[i].isEmpty())
            button->setText(g_buttonTexts[i]);
    }
    if (safeDefault(buttons))
        box->setDefaultButton(QMessageBox::No);
    return box;
}

// Runs the box modally and maps the pressed button to an answer; the second switch is reached just
// when exec() returns none of the four buttons.
PromptAnswer QtPrompt::message(const QString &text, PromptButtons buttons, PromptIcon icon,
                               const QString &title)
{
    const std::unique_ptr<QMessageBox> box = messageBox(text, buttons, icon, title);
    switch (box->exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    default: break;
    }
    // A box closed without a button gives its negative answer.
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoSafe: return PromptAnswer::No;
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
    // Cancelling differs from confirming an empty field: the first gives no value, the second an
    // empty string.
    if (!ok)
        return std::nullopt;
    return value;
}

// The title goes to the dialog as it is; the default title is not put in for an empty one.
QString QtPrompt::openFileName(const QString &title, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, dir, filter);
}

} // namespace platform
