// The floor of CardAdmin's first start: a bare Qt program that shows a splash for the same
// designed time (ticks of 300 ms, closed at the sixth), then a plain login dialog, and prints
// "login" once the dialog is on the screen. It uses no code of the suite.

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash.setFixedSize(420, 220);
    new QLabel(QStringLiteral("Splash"), &splash);
    splash.show();

    QDialog login;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(300);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (ticks++ < 5)
            return;
        timer.stop();
        splash.hide();
        auto *form = new QFormLayout(&login);
        form->addRow(QStringLiteral("Name:"), new QLineEdit(&login));
        auto *password = new QLineEdit(&login);
        password->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Password:"), password);
        form->addRow(new QPushButton(QStringLiteral("OK"), &login));
        login.show();
        QCoreApplication::processEvents();
        std::printf("login\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    timer.start();
    return app.exec();
}
