/*
 * Cuts a reader's settings reply at fixed character positions and puts each piece into its control
 * on the page. Numbers lose their padding, single digits pick an option or tick a box, and the LCD
 * line and menu password go over as text. A missing or unusable piece gives a fallback value
 * rather than an error, so the caller gets no sign of a short reply.
 */
#include "admin/devices/SettingsReplyLoader.h"

#include "admin/devices/OptionArray.h"
#include "admin/devices/SettingsPage.h"
#include "suite/NumericText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

using namespace NumericText;

namespace SettingsReplyLoader {

namespace {

// Reply positions count from 1.
QString field(const QString &reply, int position, int width)
{
    return reply.mid(position - 1, width);
}

// A value written back in decimal, without blanks or leading zeros.
QString plainDecimal(double value)
{
    // Below 1e15 a whole double fits qint64 exactly, so "007", read as 7, gives "7"; other values
    // get up to 15 significant digits.
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString valueText(const QString &reply, int position, int width)
{
    return plainDecimal(leadingValue(field(reply, position, width)));
}

// A one-character field: its digit, 0 when it is no digit.
int digit(const QString &reply, int position)
{
    // The range test is needed because digitValue also accepts digits of other scripts.
    const QString c = field(reply, position, 1);
    return c.size() == 1 && c.at(0) >= u'0' && c.at(0) <= u'9' ? c.at(0).digitValue() : 0;
}

// The option of the digit when the array has one for it, else the first.
int optionOf(int value, int options)
{
    // With three options 2 stays 2, while 3 to 9 become 0.
    return value >= 0 && value < options ? value : 0;
}

} // namespace

qint16 load(SettingsPage &p, const QString &reply, Extent extent, int userRows)
{
    p.txtNewID->setText(valueText(reply, 1, 3));
    p.txtRelayTime->setText(valueText(reply, 4, 2));
    // Only a 1 gives pass type 1; another character or a missing one gives 2.
    const qint16 passType = digit(reply, 6) == 1 ? 1 : 2;
    p.opsOfflineRecordType->select(passType == 1 ? 0 : 1);
    p.opsAllCardsMode->select(digit(reply, 10) == 0 ? 0 : 1);
    p.opsRunMode->select(optionOf(digit(reply, 11), 3));
    p.lblTotalPersonelDevice->setText(valueText(reply, 12, 4));
    p.lblTotalPersonel->setText(QString::number(userRows));
    p.opsAccessMode->select(optionOf(digit(reply, 16), 2));

    const auto block = numericValue(field(reply, 17, 2));
    p.txtSameUserBlock->setText(block && *block >= 0 && *block <= 15 ? plainDecimal(*block)
                                                                      : QStringLiteral("0"));
    p.opsSubReaderType->select(digit(reply, 19) == 0 ? 0 : 1);
    p.txtLCDLine1->setText(field(reply, 20, 16));
    // For i = 1 the gateway part starts at 39, the local IP part at 51 and the mask part at 63.
    for (int i = 0; i < 4; ++i) {
        p.txtGateWayAddress[i]->setText(valueText(reply, 36 + 3 * i, 3));
        p.txtLocalIPAddress[i]->setText(valueText(reply, 48 + 3 * i, 3));
        p.txtLocalSubnetMask[i]->setText(valueText(reply, 60 + 3 * i, 3));
    }
    p.txtLocalTCPPort->setText(valueText(reply, 72, 5));
    // The short extent ends at position 76 (five digits from 72), so the controls below keep what
    // they showed before.
    if (extent == Extent::UpToLocalTcpPort)
        return passType;

    p.chkKeypadActive->setChecked(digit(reply, 77) == 1);
    // Kept as text so that leading zeros survive: "00001234" stays whole, where valueText would
    // give "1234".
    const QString password = field(reply, 78, 8);
    const auto passwordValue = numericValue(password);
    p.txtMenuPassword->setText(passwordValue && *passwordValue <= 99999999 ? password
                                                                           : QStringLiteral("0"));
    p.chkRS485SubReaderActive->setChecked(digit(reply, 86) == 1);
    p.chkWiegandSubReaderActive->setChecked(digit(reply, 87) == 1);
    p.opsWIGReaderType->select(digit(reply, 88) == 0 ? 0 : 1);
    p.chkMIFARESubReaderActive->setChecked(digit(reply, 89) == 1);
    p.opsMIFAREReaderType->select(optionOf(digit(reply, 90), 3));
    // These four tick for any digit but 0.
    p.chkUDPGlobalUpdate->setChecked(digit(reply, 91) != 0);
    p.chkUseSingleCounter->setChecked(digit(reply, 92) != 0);
    p.chkCancelAccessCounterClear->setChecked(digit(reply, 93) != 0);
    p.opsSameUserBlockType->select(digit(reply, 94) == 0 ? 0 : 1);
    p.chkCancelAccessCount->setChecked(digit(reply, 95) != 0);
    return passType;
}

} // namespace SettingsReplyLoader
