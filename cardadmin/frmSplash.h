#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

// The splash window: shows the product and version captions, closes itself on the sixth
// timer tick, on a click or on a key, and says so once through finished().
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    int splashTicks() const { return SplashTicks; }
    int tickInterval() const { return tmSplash.interval(); }
    bool isClosing() const { return m_closing; }

    void tmSplash_Timer();
    // What the start waits for (another program's database lock), shown on the splash, which
    // comes up for it; an empty text takes the line away.
    void showWait(const QString &text);
    QString waitText() const;
    // The load's work after the login, shown on the splash, which comes up again for it: a line
    // and a moving bar; an empty text takes both away.
    void showWork(const QString &text);
    QString workText() const;

signals:
    void finished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeSplash();
    // line shows text, the splash coming up for it; an empty text hides the line.
    void showLine(QLabel *line, const QString &text);

    QTimer tmSplash;
    QLabel *lblProduct = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblWait = nullptr;
    QLabel *lblWork = nullptr;
    QProgressBar *prgWork = nullptr;
    short SplashTicks = 0;
    bool m_closing = false;
};
