#pragma once

#include "admin/records/reports/ReportPreview.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QSpinBox>
#include <QTest>

#include <functional>

// The print preview as the operator meets it: once a preview is shown and has painted its
// first page, look runs on it (pressing its buttons, reading what it drew); the preview is
// then closed, unless look closed it.
class PreviewWatch : public QObject {
public:
    explicit PreviewWatch(std::function<void(ReportPreview &)> look = {}) : m_look(std::move(look))
    {
        qApp->installEventFilter(this);
    }
    ~PreviewWatch() override { qApp->removeEventFilter(this); }

    // Previews shown while this lived; the last one's caption, page count and the pages it
    // drew on opening.
    int shown = 0;
    QString caption;
    int pages = 0;
    QList<int> opened;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *preview = qobject_cast<ReportPreview *>(watched);
        if (!preview || event->type() != QEvent::Show)
            return false;
        ++shown;
        QMetaObject::invokeMethod(
            preview,
            [this, preview] {
                (void)QTest::qWaitFor([preview] { return !preview->drawnPages().isEmpty(); }, 5000);
                caption = preview->windowTitle();
                pages = preview->pageCount();
                opened = preview->drawnPages();
                if (m_look)
                    m_look(*preview);
                if (preview->isVisible())
                    preview->reject();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(ReportPreview &)> m_look;
};

// Types a page number into the preview's page box and presses Enter, as the operator does;
// returns once the preview has drawn a page more.
inline void typePage(ReportPreview &preview, int page)
{
    const qsizetype drawn = preview.drawnPages().size();
    preview.spnPage->selectAll();
    QTest::keyClicks(preview.spnPage, QString::number(page));
    QTest::keyClick(preview.spnPage, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return preview.drawnPages().size() > drawn; }, 5000);
    QCoreApplication::processEvents();
}
