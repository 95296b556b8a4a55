/*
 * Translates the program's texts through a language database kept in the program folder. Single
 * texts are looked up in ChLS by their Turkish wording, and captions in ChPO by form and object
 * name; LanguageIndex picks the column to read. startUp() has to run first, since it sets the
 * index and opens the connection. Until then, and whenever an entry is missing, a lookup falls
 * back to the text it was given or to an empty caption, which TranslateForm() takes as "leave the
 * control as it is".
 */
#include "app/Language.h"

#include "app/NumericText.h"
#include "app/ProgConfig.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QAbstractButton>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <functional>

using platform::db::Recordset;

namespace {
// The lookups key their texts with blanks (not tabs or line ends) cut at both ends.
using NumericText::trimBlanks;

bool isBlank(const QString &text)
{
    return trimBlanks(text).isEmpty();
}

// The window a control belongs to: its nearest widget's window, passing over menus, which
// are windows of their own.
QWidget *windowOf(QObject *object)
{
    for (QObject *o = object; o; o = o->parent()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !qobject_cast<QMenu *>(w))
            return w->window();
    }
    return nullptr;
}

// Controls that share a name are told apart by their "index" property: "Label1" with index 3 is
// looked up as "Label1(3)". Without the property the bare name is the key.
QString controlKey(const QObject *control)
{
    const QVariant index = control->property("index");
    if (index.isValid())
        return control->objectName() + QLatin1Char('(') + QString::number(index.toInt())
               + QLatin1Char(')');
    return control->objectName();
}

// Sets the caption of a control; empty for a control without one (a text box, a list).
std::function<void(const QString &)> captionSetter(QObject *control)
{
    // The setters hold plain pointers, so one may be called only while its control exists;
    // TranslateForm() uses it at once.
    if (auto *label = qobject_cast<QLabel *>(control))
        return [label](const QString &c) { label->setText(c); };
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return [button](const QString &c) { button->setText(c); };
    if (auto *box = qobject_cast<QGroupBox *>(control))
        return [box](const QString &c) { box->setTitle(c); };
    if (auto *menu = qobject_cast<QMenu *>(control))
        return [menu](const QString &c) { menu->setTitle(c); };
    if (auto *action = qobject_cast<QAction *>(control))
        return [action](const QString &c) { action->setText(c); };
    return {};
}
} // namespace

// The position in this list is the language index, 0 for Turkce up to 10 for Bahasa Melayu.
// Inserting or moving a name would give configured indexes another language, and the limit of 10
// is repeated in currentColumn() and TranslateToTurkish().
const QStringList &Language::columnNames()
{
    static const QStringList names = {
        QStringLiteral("Turkce"),   QStringLiteral("English"),       QStringLiteral("Arabic"),
        QStringLiteral("Bosnian"),  QStringLiteral("Macedonian"),    QStringLiteral("Albanian"),
        QStringLiteral("Spanish"),  QStringLiteral("Polish"),        QStringLiteral("Romanian"),
        QStringLiteral("Russian"),  QStringLiteral("Bahasa Melayu")};
    return names;
}

Language::Language(const QString &programFolder) : m_programFolder(programFolder) {}

// The index is validated before it is copied. False means the database did not open, and the
// operator has already been told that the program will close.
bool Language::startUp(ProgConfigRecord &config)
{
    ValidateLanguageIndex(config);
    LanguageIndex = config.LanguageIndex;
    if (open())
        return true;
    platform::showMessage(openFailureMessage());
    return false;
}

bool Language::open()
{
    return LangConnection.open(QDir(m_programFolder).filePath(fileName()))
           && LangConnection.state() == 1;
}

// Translate() gives back its argument while the connection is not in state 1, so after a failed
// open this message appears in Turkish.
QString Language::openFailureMessage() const
{
    return Translate(QStringLiteral("Dil seçenekleri veritabanına bağlantı sağlanamadı"))
           + QStringLiteral(". ") + Translate(QStringLiteral("Program kapatılacak"))
           + QLatin1Char('!');
}

// An index outside 1 to 10 reads the Turkish column, so at() cannot go out of range.
QString Language::currentColumn() const
{
    return columnNames().at(LanguageIndex >= 1 && LanguageIndex <= 10 ? LanguageIndex : 0);
}

// No value covers four cases alike: no open connection, a failed query, no matching row and a null
// cell. An empty cell does come back, as an empty string, so callers that care test for blanks. If
// several rows match, the first one counts.
std::optional<QString> Language::lookUp(const QString &sql, const QVariantList &keys,
                                        const QString &column) const
{
    if (LangConnection.state() != 1)
        return std::nullopt;
    Recordset rs;
    if (!rs.open(LangConnection, sql, Recordset::LockType::ReadOnly, keys) || rs.eof())
        return std::nullopt;
    const QVariant value = rs.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

// A blank translation counts as missing. The fallback is the text exactly as passed in, with its
// outer blanks; a hit returns the stored text without adding them back.
QString Language::Translate(const QString &text) const
{
    const auto found = lookUp(QStringLiteral("SELECT * FROM ChLS WHERE Turkce = ?"),
                              {trimBlanks(text)}, currentColumn());
    if (!found || isBlank(*found))
        return text;
    return *found;
}

QString Language::GetFormText(const QString &formName, const QString &objectKey) const
{
    return lookUp(QStringLiteral("SELECT * FROM ChPO WHERE FName = ? AND OName = ?"),
                  {trimBlanks(formName), trimBlanks(objectKey)}, currentColumn())
        .value_or(QString());
}

QString Language::TranslateToTurkish(const QString &text) const
{
    // With Turkish in use the text is already what the caller wants, so no query is made.
    if (LanguageIndex < 1 || LanguageIndex > 10)
        return text;
    // The column name comes from the fixed list, never from the caller.
    const QString sql = QStringLiteral("SELECT * FROM ChLS WHERE [") + currentColumn()
                        + QStringLiteral("] = ?");
    // Only the column name is built into the statement, in brackets because "Bahasa Melayu"
    // contains a blank; the text itself is bound as a parameter.
    return lookUp(sql, {trimBlanks(text)}, QStringLiteral("Turkce")).value_or(text);
}

// Overwrites only captions that have an entry. A control without one keeps what it shows, which
// after a change of language may be the previous language's caption.
void Language::TranslateForm(QWidget *window) const
{
    if (!window)
        return;
    const QString form =
        window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                       : window->objectName();
    // "Me" is the object name under which a form's own title is stored.
    const QString title = GetFormText(form, QStringLiteral("Me"));
    if (!isBlank(title))
        window->setWindowTitle(title);

    // The search goes through all levels and also finds objects inside child windows; the
    // windowOf() test below leaves those out, since their texts belong to another form.
    const QList<QObject *> controls = window->findChildren<QObject *>();
    for (QObject *control : controls) {
        const QString name = control->objectName();
        // Qt's own parts (a tab widget's bar, a scroll area's viewport) are no controls.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))
            || windowOf(control) != window)
            continue;
        const QString key = controlKey(control);
        QTabBar *bar = qobject_cast<QTabBar *>(control);
        auto *tabWidget = qobject_cast<QTabWidget *>(control);
        if (bar || tabWidget) {
            const int count = bar ? bar->count() : tabWidget->count();
            // Stored tab keys count from 1 and Qt's tabs from 0: the caption under ".Tabs(1)" goes
            // to tab 0.
            for (int i = 1; i <= count; ++i) {
                const QString caption = GetFormText(
                    form, key + QStringLiteral(".Tabs(") + QString::number(i) + QLatin1Char(')'));
                if (isBlank(caption))
                    continue;
                if (bar)
                    bar->setTabText(i - 1, caption);
                else
                    tabWidget->setTabText(i - 1, caption);
            }
            continue;
        }
        // Tested before the lookup, so controls without a caption cost no database query.
        const auto setCaption = captionSetter(control);
        if (!setCaption)
            continue;
        const QString caption = GetFormText(form, key);
        if (!isBlank(caption))
            setCaption(caption);
    }
}
