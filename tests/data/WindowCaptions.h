#pragma once

#include "platform/ui/FormTranslation.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace langdb {

// One caption a window shows, under the key TranslateForm looks it up with ("Me" for the
// title, the control's key, "key.Tabs(i)" for tab i); the key is empty for a control without a
// name, which no lookup can reach.
struct Caption {
    QString key;
    QString text;
};

inline bool hasLetters(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// The captions of a window's own controls, menus and tabs, in a fixed order; controls that keep
// their caption in every language (FixedCaption) and Qt's own parts are left out.
inline QList<Caption> windowCaptions(QWidget *window)
{
    auto windowOf = [](QObject *object) -> QWidget * {
        for (QObject *o = object; o; o = o->parent()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !qobject_cast<QMenu *>(w))
                return w->window();
        }
        return nullptr;
    };
    auto keyOf = [](const QObject *control) {
        const QVariant index = control->property("index");
        return index.isValid() ? control->objectName() + QLatin1Char('(')
                                     + QString::number(index.toInt()) + QLatin1Char(')')
                               : control->objectName();
    };
    QList<Caption> captions;
    auto add = [&captions](const QString &key, const QString &text) { captions.append({key, text}); };
    add(QStringLiteral("Me"), window->windowTitle());
    for (QObject *control : window->findChildren<QObject *>()) {
        if (windowOf(control) != window || control->property(platform::ui::FixedCaption).toBool())
            continue;
        const QString name = control->objectName();
        if (name.startsWith(QLatin1String("qt_")))
            continue;
        // A menu's own action carries its title; a separator has no caption.
        if (auto *action = qobject_cast<QAction *>(control)) {
            if (action->isSeparator() || action->menu() || name.isEmpty())
                continue;
            add(keyOf(action), action->text());
            continue;
        }
        auto *parentWidget = qobject_cast<QWidget *>(control->parent());
        const QString key = name.isEmpty() ? QString() : keyOf(control);
        if (auto *bar = qobject_cast<QTabBar *>(control)) {
            if (parentWidget && qobject_cast<QTabWidget *>(parentWidget))
                continue;
            for (int i = 0; i < bar->count(); ++i)
                add(key.isEmpty() ? key : key + QStringLiteral(".Tabs(%1)").arg(i + 1), bar->tabText(i));
        } else if (auto *tabs = qobject_cast<QTabWidget *>(control)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(key.isEmpty() ? key : key + QStringLiteral(".Tabs(%1)").arg(i + 1), tabs->tabText(i));
        } else if (auto *label = qobject_cast<QLabel *>(control)) {
            add(key, label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            // A grid's corner button is a part of the grid.
            if (!parentWidget || !parentWidget->inherits("QAbstractScrollArea"))
                add(key, button->text());
        } else if (auto *box = qobject_cast<QGroupBox *>(control)) {
            add(key, box->title());
        } else if (auto *menu = qobject_cast<QMenu *>(control)) {
            add(key, menu->title());
        }
    }
    return captions;
}

} // namespace langdb
