/*
 * Puts the captions of a language on a window that is already built. TranslateForm takes the
 * window's object name, or else its class name, as the form, then goes through the named objects
 * below it, makes a key of each name and looks its caption up. A blank answer leaves the caption
 * as it stands. The layout direction is set apart from this, for the whole application.
 */
#include "platform/ui/FormTranslation.h"

#include "suite/Language.h"
#include "suite/NumericText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace platform::ui {

namespace {
using NumericText::trimBlanks;

bool isBlank(const QString &text)
{
    return trimBlanks(text).isEmpty();
}

// The window a control belongs to: its nearest widget's window, passing over menus, which
// are windows of their own.
QWidget *windowOf(QObject *object)
{
    // An action is no widget, so the walk goes by QObject parents. window() of a menu would give
    // the menu itself, and TranslateForm would then pass over its entries.
    for (QObject *o = object; o; o = o->parent()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !qobject_cast<QMenu *>(w))
            return w->window();
    }
    return nullptr;
}

QString controlKey(const QObject *control)
{
    // Only an unset property is invalid, so index 0 is written too: a control named Key with index
    // 0 gives Key(0), one without an index plain Key.
    const QVariant index = control->property("index");
    if (index.isValid())
        return control->objectName() + QLatin1Char('(') + QString::number(index.toInt())
               + QLatin1Char(')');
    return control->objectName();
}

// Sets the caption of a control; empty for a control without one (a text box, a list).
std::function<void(const QString &)> captionSetter(QObject *control)
{
    // Each function returned holds a bare pointer to the control, so it may be called only while
    // the control lives.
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

void TranslateForm(const Language &language, QWidget *window)
{
    if (!window)
        return;
    const QString form =
        window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                       : window->objectName();
    const QString title = language.GetFormText(form, QStringLiteral("Me"));
    if (!isBlank(title))
        window->setWindowTitle(title);

    // The search is recursive and also reaches the contents of dialogs parented to this window;
    // the windowOf test below leaves those out. It also means window must be a top-level widget,
    // since the controls of an embedded one belong to the window around it.
    const QList<QObject *> controls = window->findChildren<QObject *>();
    for (QObject *control : controls) {
        const QString name = control->objectName();
        // Qt's own parts (a tab widget's bar, a scroll area's viewport) are no controls.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))
            || windowOf(control) != window || control->property(FixedCaption).toBool())
            continue;
        const QString key = controlKey(control);
        QTabBar *bar = qobject_cast<QTabBar *>(control);
        auto *tabWidget = qobject_cast<QTabWidget *>(control);
        if (bar || tabWidget) {
            const int count = bar ? bar->count() : tabWidget->count();
            // The keys count tabs from 1 and Qt from 0: the second tab of Key is looked up as
            // Key.Tabs(2) and set at index 1.
            for (int i = 1; i <= count; ++i) {
                const QString caption = language.GetFormText(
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
        const auto setCaption = captionSetter(control);
        if (!setCaption)
            continue;
        const QString caption = language.GetFormText(form, key);
        if (!isBlank(caption))
            setCaption(caption);
    }
}

Qt::LayoutDirection LayoutDirectionOf(int languageIndex)
{
    // Index 2 is Arabic (Language::columnNames()).
    return languageIndex == 2 ? Qt::RightToLeft : Qt::LeftToRight;
}

void ApplyLayoutDirection(const Language &language)
{
    // Reaches all widgets that have no direction set on themselves or inherited from a parent, not
    // just one window.
    QApplication::setLayoutDirection(LayoutDirectionOf(language.languageIndex()));
}

} // namespace platform::ui
