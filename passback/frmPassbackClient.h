#pragma once

// The one window of PassbackClient. It is loaded by the start routine and never shown; it
// owns the working UDP socket (created and destroyed at run time), the boxes and the send of
// one anti-passback record, the log of what was sent and received and the status caption.

#include "passback/PassbackFrames.h"
#include "passback/Targets.h"
#include "passback/WorkingSocket.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace passback {

class frmPassbackClient : public QWidget {
    Q_OBJECT
public:
    explicit frmPassbackClient(const WindowTarget &defaults = {}, QWidget *parent = nullptr);
    ~frmPassbackClient() override;

    void Form_Load();
    void cmdClose_Click();
    void cmdSend_Click();
    void cmdExit_Click();
    void Timer1_Timer();

    // The working socket, element 1 of the socket array: absent until loaded.
    bool hasSocket() const { return m_socket != nullptr; }
    WorkingSocket *socket() const { return m_socket; }
    void loadSocket();
    void unloadSocket();

    // The protocol, host and ports from the boxes; an open socket keeps its local port.
    void ApplySocketSettings();
    // Appends a line, first clearing a log of more than 100 lines.
    void AddLogLine(const QString &text);

    PassbackBoxes boxes() const;

    QListWidget *lstMessages;
    QLineEdit *txtIP;
    QLineEdit *txtLocalPort;
    QLineEdit *txtRemotePort;
    QLineEdit *txtID;
    QLineEdit *txtGlobalBolge;
    std::array<QRadioButton *, 3> opsAPB;
    QLineEdit *txtGroup;
    QLineEdit *txtMaxIn;
    QLineEdit *txtAccessCount;
    std::array<QLineEdit *, 8> txtLocalCap;
    QCheckBox *chkVer;
    QPushButton *cmdSend;
    QPushButton *cmdClose;
    QPushButton *cmdExit;
    QTimer *Timer1;

signals:
    // The window was closed: the program ends.
    void programEnd();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SckUDP_DataArrival();
    void SckUDP_Error(int number, const QString &description);
    void build(const WindowTarget &defaults);
    QLineEdit *box(const QString &name, const QString &caption, const QString &text,
                   int left, int top, int labelWidth, int boxWidth);

    WorkingSocket *m_socket = nullptr;
    bool m_errorShowing = false;
};

} // namespace passback
