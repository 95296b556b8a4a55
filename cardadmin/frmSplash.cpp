/*
 * Builds a small frameless window whose timer, mouse and key handlers all end in closeSplash,
 * which stops the timer and emits a signal but leaves hiding the window to whoever receives it.
 * Separately, showWait and showWork pass their text through showLine, which can bring the window
 * back up even after closing has been signalled.
 */
#include "cardadmin/frmSplash.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), tmSplash(this)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(420, 220);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5f));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    lblProduct = new QLabel(QStringLiteral("TQ-200 RFID Okuyucu"), this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    QFont big = lblProduct->font();
    big.setPointSize(18);
    big.setBold(true);
    lblProduct->setFont(big);
    lblProduct->setAlignment(Qt::AlignCenter);

    lblVersion = new QLabel(QStringLiteral("V3.0"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);

    lblWait = new QLabel(this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblWait->setAlignment(Qt::AlignCenter);
    lblWait->setWordWrap(true);
    // Hidden explicitly, so that showing the splash does not show this line too; it appears only
    // once showLine gives it text.
    lblWait->hide();

    lblWork = new QLabel(this);
    lblWork->setObjectName(QStringLiteral("lblWork"));
    lblWork->setAlignment(Qt::AlignCenter);
    lblWork->hide();
    prgWork = new QProgressBar(this);
    prgWork->setObjectName(QStringLiteral("prgWork"));
    // An equal minimum and maximum put the bar in Qt's busy mode, which moves without a known
    // percentage.
    prgWork->setRange(0, 0);
    prgWork->setTextVisible(false);
    prgWork->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(lblProduct);
    layout->addWidget(lblVersion);
    layout->addStretch();
    layout->addWidget(lblWork);
    layout->addWidget(prgWork);
    layout->addWidget(lblWait);

    // A click on any control closes the splash as a click on the window does.
    lblProduct->installEventFilter(this);
    lblVersion->installEventFilter(this);
    lblWait->installEventFilter(this);
    lblWork->installEventFilter(this);
    prgWork->installEventFilter(this);

    tmSplash.setObjectName(QStringLiteral("tmSplash"));
    tmSplash.setInterval(300);
    connect(&tmSplash, &QTimer::timeout, this, &frmSplash::tmSplash_Timer);
    // Ticks count from construction, not from the first showing: five raise SplashTicks to 5 and
    // the sixth closes, about 6 x 300 ms = 1.8 s once events are processed.
    tmSplash.start();
}

void frmSplash::tmSplash_Timer()
{
    if (SplashTicks >= 5)
        closeSplash();
    else
        ++SplashTicks;
}

void frmSplash::showWait(const QString &text)
{
    showLine(lblWait, text);
}

void frmSplash::showLine(QLabel *line, const QString &text)
{
    line->setText(text);
    // Empty text hides just this line; the window itself stays as it was.
    line->setVisible(!text.isEmpty());
    // The splash comes up for a line it shows.
    if (!text.isEmpty() && !isVisible()) {
        show();
        raise();
    }
}

QString frmSplash::waitText() const
{
    return lblWait->text();
}

void frmSplash::showWork(const QString &text)
{
    // The bar is set before showLine, which may show the window, so both appear together.
    prgWork->setVisible(!text.isEmpty());
    showLine(lblWork, text);
}

QString frmSplash::workText() const
{
    return lblWork->text();
}

void frmSplash::mousePressEvent(QMouseEvent *)
{
    closeSplash();
}

void frmSplash::keyPressEvent(QKeyEvent *)
{
    closeSplash();
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        closeSplash();
        // The press is consumed here and does not go on to the child widget.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::closeSplash()
{
    // m_closing is never reset, so later clicks, keys or ticks emit nothing more, even when the
    // splash is shown again.
    if (m_closing)
        return;
    m_closing = true;
    tmSplash.stop();
    emit finished();
}
