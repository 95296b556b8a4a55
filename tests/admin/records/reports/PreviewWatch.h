#pragma once

#include "admin/records/reports/ReportPreview.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

#include <functional>

// The print preview as the operator meets it: once a preview is shown and has painted its
// first page, look runs on it (pressing its buttons, reading what it drew); the preview is
// then closed, unless look closed it.
class PreviewWatch : public QObject {
public:
    explicit PreviewWatch(std::function<void(ReportPreview &)> look) : m_look(std::move(look))
    {
        qApp->installEventFilter(this);
    }
    ~PreviewWatch() override { qApp->removeEventFilter(this); }

    // Previews shown while this lived.
    int shown = 0;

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
