/*
 * Checks the shown controls of a laid-out window and returns readable findings, with an empty list
 * meaning nothing was found. shownControls picks the widgets, and three independent checks go over
 * them: text that needs more room than its control has, controls that no layout of their parent
 * holds, and siblings whose rectangles intersect. The checks read live geometry, so the window has
 * to be shown and at its final size before they are called. controlName gives the findings their
 * names.
 */
#pragma once

// What a shown window cuts and what it does not mirror: each finding names the control (its
// key as the translation knows it, else its class inside its parent's key) and the room.

#include "platform/ui/CaptionWidth.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace testsupport {

// Climbs through unnamed parents until one has an object name, so an unnamed QLabel with index 2
// inside "settings" becomes "settings/QLabel(2)". A named control keeps its own name and gets no
// parent prefix.
inline QString controlName(const QWidget *w)
{
    const QVariant index = w->property("index");
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                             : w->objectName();
    if (index.isValid())
        name += QStringLiteral("(%1)").arg(index.toInt());
    if (w->objectName().isEmpty() && w->parentWidget())
        name = controlName(w->parentWidget()) + QLatin1Char('/') + name;
    return name;
}

// Widgets whose children are their own parts, placed by the widget itself.
inline bool drawsItsOwnParts(const QWidget *w)
{
    // inherits() also matches base classes, so "QAbstractButton" covers push buttons and check
    // boxes alike. QGroupBox is not listed, so the controls inside a group box are still checked
    // for layout and overlap.
    static const char *const classes[] = {
        "QAbstractScrollArea", "QAbstractButton", "QAbstractSpinBox", "QComboBox", "QLabel",
        "QLineEdit",           "QTabBar",         "QTabWidget",       "QProgressBar",
        "QAbstractSlider",     "QMenuBar",        "QStatusBar",       "QToolBar",
        "QSplitter",           "QStackedWidget",  "QDialogButtonBox", "QCalendarWidget",
        "QMainWindow",         "QHeaderView"};
    return std::any_of(std::begin(classes), std::end(classes),
                       [w](const char *c) { return w->inherits(c); });
}

// The window's shown controls, its own (not those of windows inside it).
inline QList<QWidget *> shownControls(QWidget *window)
{
    QList<QWidget *> shown;
    // findChildren goes through all levels and also returns the contents of dialogs parented to
    // this window; comparing window() leaves those out.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && w->isVisible() && w->width() > 0)
            shown.append(w);
    return shown;
}

// Captions, headers, tab texts and date pickers narrower or lower than their text needs.
inline QStringList cutCaptions(QWidget *window)
{
    QStringList cut;
    auto report = [&cut](const QWidget *w, const QString &what, int needs, int has) {
        cut << QStringLiteral("%1 %2 needs %3 px, has %4").arg(controlName(w), what).arg(needs).arg(has);
    };
    for (QWidget *w : shownControls(window)) {
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            // A wrapped label can trade width for height, so only the height it needs at its
            // present width counts.
            if (label->wordWrap()) {
                const int needs = label->heightForWidth(label->width());
                if (needs > label->height())
                    report(w, QStringLiteral("height of \"%1\"").arg(label->text()), needs, label->height());
                continue;
            }
            const QSize needs = label->sizeHint();
            if (needs.width() > label->width())
                report(w, QStringLiteral("width of \"%1\"").arg(label->text()), needs.width(), label->width());
            // One pixel of height is tolerated: a label that needs 20 px passes at 19 and is
            // reported at 18.
            if (needs.height() > label->height() + 1)
                report(w, QStringLiteral("height of \"%1\"").arg(label->text()), needs.height(), label->height());
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            // A QPushButton is also a QAbstractButton, so this branch has to stand before the
            // general one. It measures the text itself, because a style's size hint may include
            // padding the caption can do without.
            if (button->text().isEmpty())
                continue;
            // TextShowMnemonic leaves the "&" of a shortcut out of the measured width.
            const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            // A 60 px text with a 16 px icon needs 60 + 20 + 8 = 88 px.
            const int needs = text.width() + icon + 8;
            if (needs > button->width())
                report(w, QStringLiteral("width of \"%1\"").arg(button->text()), needs, button->width());
            if (text.height() + 4 > button->height())
                report(w, QStringLiteral("height of \"%1\"").arg(button->text()), text.height() + 4,
                       button->height());
        } else if (auto *box = qobject_cast<QAbstractButton *>(w)) {
            // Check boxes and option buttons; a grid's corner button has no caption.
            if (box->text().isEmpty())
                continue;
            const QSize needs = box->sizeHint();
            if (needs.width() > box->width())
                report(w, QStringLiteral("width of \"%1\"").arg(box->text()), needs.width(), box->width());
            if (needs.height() > box->height() + 1)
                report(w, QStringLiteral("height of \"%1\"").arg(box->text()), needs.height(), box->height());
        } else if (auto *frame = qobject_cast<QGroupBox *>(w)) {
            if (frame->title().isEmpty())
                continue;
            const int needs = frame->fontMetrics().horizontalAdvance(frame->title()) + 16;
            if (needs > frame->width())
                report(w, QStringLiteral("title \"%1\"").arg(frame->title()), needs, frame->width());
        } else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                const QRect tab = bar->tabRect(i);
                if (!bar->isTabVisible(i))
                    continue;
                const int needs = bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(i)).width() + 8;
                // Counts only the part of the tab inside the bar: a tab from 180 to 259 in a bar
                // 240 px wide has 240 - 180 = 60 px. A tab scrolled out entirely gets 0, never a
                // negative width.
                const int has = qMax(0, qMin(tab.right() + 1, bar->width()) - qMax(0, tab.left()));
                if (needs > has)
                    report(w, QStringLiteral("tab \"%1\"").arg(bar->tabText(i)), needs, has);
            }
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            // Captions come from the model, so a header without one has nothing to measure.
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section))
                    continue;
                const QString caption = header->model()->headerData(section, Qt::Horizontal).toString();
                const int needs = platform::ui::CaptionWidth(header, section);
                // Sections without a caption are skipped, since the needed width may cover more
                // than text.
                if (!caption.isEmpty() && needs > header->sectionSize(section))
                    report(w, QStringLiteral("header \"%1\"").arg(caption), needs, header->sectionSize(section));
            }
        } else if (auto *picker = qobject_cast<QDateTimeEdit *>(w)) {
            const int needs = picker->sizeHint().width();
            if (needs > picker->width())
                report(w, QStringLiteral("value \"%1\"").arg(picker->text()), needs, picker->width());
        }
    }
    return cut;
}

// Searches nested layouts too, since a control in an inner row is not a direct item of its
// parent's top layout. A null layout ends the loop at once and gives false.
inline bool inLayout(QLayout *layout, const QWidget *w)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && inLayout(item->layout(), w)))
            return true;
    }
    return false;
}

// Controls placed at fixed places rather than by a layout: they stay where they are when the
// window is laid out right to left.
inline QStringList fixedPlaces(QWidget *window)
{
    QStringList fixed;
    for (QWidget *w : shownControls(window)) {
        QWidget *parent = w->parentWidget();
        // Parts placed by a composite widget, and children of Qt's internal "qt_" widgets, are not
        // expected to be in a layout.
        if (!parent || drawsItsOwnParts(parent) || parent->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // A parent without any layout makes each of its shown children a finding.
        if (!inLayout(parent->layout(), w))
            fixed << controlName(w);
    }
    return fixed;
}

// Shown controls of one container that cover each other, so that one hides part of the other.
inline QStringList overlaps(QWidget *window)
{
    QStringList found;
    const QList<QWidget *> shown = shownControls(window);
    // shownControls returns only descendants, so the window is added here to have its direct
    // children compared as well.
    for (QWidget *container : shown + QList<QWidget *>{window}) {
        if (drawsItsOwnParts(container))
            continue;
        QList<QWidget *> children;
        for (QWidget *c : shown)
            if (c->parentWidget() == container)
                children.append(c);
        // Starting j after i reports each pair once. Controls that merely touch do not intersect:
        // one covering x 0 to 99 and one starting at x 100 pass.
        for (qsizetype i = 0; i < children.size(); ++i)
            for (qsizetype j = i + 1; j < children.size(); ++j)
                if (children[i]->geometry().intersects(children[j]->geometry()))
                    found << QStringLiteral("%1 and %2 cover each other")
                                 .arg(controlName(children[i]), controlName(children[j]));
    }
    return found;
}

} // namespace testsupport
