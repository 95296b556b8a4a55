#include "platform/ui/CaptionWidth.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionHeader>

namespace platform::ui {

namespace {

// Widens one section when its caption needs more room.
void widen(QHeaderView *header, int section)
{
    const int needed = CaptionWidth(header, section);
    if (header->sectionSize(section) < needed && !header->isSectionHidden(section))
        header->resizeSection(section, needed);
}

void widenAll(QHeaderView *header)
{
    for (int section = 0; section < header->count(); ++section)
        widen(header, section);
}

} // namespace

int CaptionWidth(const QHeaderView *header, int section)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return 0;
    const QString caption = model->headerData(section, header->orientation()).toString();
    QFont font = header->font();
    const QVariant headerFont = model->headerData(section, header->orientation(), Qt::FontRole);
    if (headerFont.canConvert<QFont>())
        font = headerFont.value<QFont>();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = caption;
    option.fontMetrics = QFontMetrics(font);
    option.section = section;
    const QSize contents(QFontMetrics(font).horizontalAdvance(caption), QFontMetrics(font).height());
    const QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option,
                                                         contents, header);
    return qMax(size.width(), contents.width() + 8);
}

void KeepColumnsAsWideAsCaptions(QHeaderView *header)
{
    if (!header || header->property("captionWidthKept").toBool())
        return;
    header->setProperty("captionWidthKept", true);
    QPointer<QHeaderView> guarded(header);
    QObject::connect(header, &QHeaderView::sectionResized, header,
                     [guarded](int section, int, int) {
                         if (guarded)
                             widen(guarded, section);
                     });
    QObject::connect(header, &QHeaderView::sectionCountChanged, header,
                     [guarded] { if (guarded) widenAll(guarded); });
    if (header->model()) {
        QObject::connect(header->model(), &QAbstractItemModel::headerDataChanged, header,
                         [guarded] { if (guarded) widenAll(guarded); });
        QObject::connect(header->model(), &QAbstractItemModel::modelReset, header,
                         [guarded] { if (guarded) widenAll(guarded); });
    }
    widenAll(header);
}

void ShrinkCaptionsToFit(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool button = qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
        auto *label = qobject_cast<QLabel *>(w);
        if (!button && !(label && !label->wordWrap() && !label->text().contains(QLatin1Char('\n'))))
            continue;
        // Controls a layout places get their room from it.
        if (w->parentWidget() && w->parentWidget()->layout()
            && w->parentWidget()->layout()->indexOf(w) >= 0)
            continue;
        QFont font = w->font();
        // Measured from the designed size each time, so a shorter caption gets it back.
        const QVariant kept = w->property("designedPointSize");
        const qreal designed = kept.isValid() ? kept.toReal() : font.pointSizeF();
        if (designed <= 0)
            continue;
        w->setProperty("designedPointSize", designed);
        for (qreal size = designed; size >= designed * 0.75; size -= 0.5) {
            font.setPointSizeF(size);
            w->setFont(font);
            if (w->sizeHint().width() <= w->width())
                break;
        }
    }
}

} // namespace platform::ui
