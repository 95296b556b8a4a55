#pragma once

#include <QString>

#include <memory>
#include <optional>

class Language;
class QMessageBox;
class QWidget;

namespace platform {

// The ...Safe forms are for questions whose Yes erases: No is the default button there.
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoSafe, YesNoCancelSafe };

// Whether a question's default button is No.
inline bool safeDefault(PromptButtons buttons)
{
    return buttons == PromptButtons::YesNoSafe || buttons == PromptButtons::YesNoCancelSafe;
}
enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// Every message box, question, input box and file dialog of the programs goes through here,
// so tests can answer them and read what was shown.
class Prompt {
public:
    virtual ~Prompt() = default;

    virtual PromptAnswer message(const QString &text,
                                 PromptButtons buttons = PromptButtons::Ok,
                                 PromptIcon icon = PromptIcon::None,
                                 const QString &title = QString()) = 0;
    // No value when the operator cancels.
    virtual std::optional<QString> input(const QString &text, const QString &title,
                                         const QString &defaultValue = QString()) = 0;
    // An empty text when the operator cancels.
    virtual QString openFileName(const QString &title, const QString &dir,
                                 const QString &filter) = 0;

    static Prompt &instance();
    // nullptr restores the Qt dialogs; the caller keeps ownership.
    static void setInstance(Prompt *prompt);

    // Title used when a caller passes none.
    static void setDefaultTitle(const QString &title);
    static QString defaultTitle();
};

// The program's own prompts: Qt dialogs over the active window.
class QtPrompt : public Prompt {
public:
    // The message box message() shows, its standard buttons captioned in the interface
    // language (ApplyInterfaceLanguage).
    static std::unique_ptr<QMessageBox> messageBox(const QString &text, PromptButtons buttons,
                                                   PromptIcon icon, const QString &title);

    PromptAnswer message(const QString &text, PromptButtons buttons, PromptIcon icon,
                         const QString &title) override;
    std::optional<QString> input(const QString &text, const QString &title,
                                 const QString &defaultValue) override;
    QString openFileName(const QString &title, const QString &dir,
                         const QString &filter) override;
};

// Puts the program's prompts and dates into the language of the interface: the standard
// buttons (OK, Cancel, Yes, No) take Qt's own translation of that language where the system
// has one (qtbase_<code>.qm), else the language data's wording of "Tamam", "İptal", "Evet"
// and "Hayır"; the default locale (the grids' short date format) becomes the language's.
// Run at start and after a language change.
void ApplyInterfaceLanguage(const Language &language);

// Shorthands for the common forms.
inline void showMessage(const QString &text, PromptIcon icon = PromptIcon::None,
                        const QString &title = QString())
{
    Prompt::instance().message(text, PromptButtons::Ok, icon, title);
}

inline bool askYesNo(const QString &text, PromptIcon icon = PromptIcon::Question,
                     const QString &title = QString())
{
    return Prompt::instance().message(text, PromptButtons::YesNo, icon, title) == PromptAnswer::Yes;
}

// The plain forms: a message with OK only, a question with Yes and No; no title, no icon.
inline void tell(const QString &text)
{
    showMessage(text, PromptIcon::None);
}

inline bool ask(const QString &text)
{
    return askYesNo(text, PromptIcon::None);
}

} // namespace platform
