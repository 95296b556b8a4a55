// The operator of the real LogCollector in the process bench: a Qt input plugin loaded into the
// program by its environment (QT_QPA_GENERIC_PLUGINS=collectordriver) that presses
// "Log Collector" once the window is on the screen and answers its question Yes, as a person
// would, and says on standard output when it pressed. The program itself is as built.

#include <QApplication>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Driver : public QObject {
public:
    Driver()
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, &Driver::look);
        m_timer.start();
    }

private:
    void look()
    {
        if (!m_pressed) {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *button = top->findChild<QPushButton *>(QStringLiteral("cmdReceive"));
                if (button && button->isVisible() && button->isEnabled()) {
                    m_pressed = true;
                    std::printf("pressed\n");
                    std::fflush(stdout);
                    // Pressed from the event loop: the question's own loop keeps this timer going.
                    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
                    return;
                }
            }
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                m_timer.stop();
                QMetaObject::invokeMethod(yes, &QAbstractButton::click, Qt::QueuedConnection);
            }
        }
    }

    QTimer m_timer;
    bool m_pressed = false;
};

} // namespace

class CollectorDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "CollectorDriver.json")
public:
    QObject *create(const QString &key, const QString &) override
    {
        return key.compare(QLatin1String("collectordriver"), Qt::CaseInsensitive) == 0 ? new Driver : nullptr;
    }
};

#include "CollectorDriver.moc"
