#include "platform/ui/WaitPainting.h"

#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Temporary program folders in memory: the databases' writes wait for no disk.
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    QApplication app(argc, argv);
    // Windows paint during a wait for another program's lock, as in the programs.
    const platform::ui::WaitPainting painting;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
