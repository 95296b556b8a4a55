#pragma once

#include "admin/devices/Translator.h"

class Devices;
class QTableWidget;
class QTableWidgetItem;

// The device list FlexReader: one row per reader number, showing its transport and whether it
// is in use. Works on a table that its window owns; the table's header row holds the column
// captions, so reader n is table row n - 1.
class DeviceList {
public:
    DeviceList(QTableWidget *table, const Devices &devices, Translator translate = untranslated);

    QTableWidget *table() const { return m_table; }

    // Column widths and the header captions; run again after a language change.
    void FormatHeader();
    // The 255 reader rows from the device table; the marked row keeps its colour.
    void FillDeviceListGrid();
    // Paints every reader row white and the row of deviceId in the mark colour; a number
    // outside 1..255 marks none.
    void MarkDevice(int deviceId);

    // The reader of the current row; 0 when no reader row is current.
    int currentDevice() const;
    void setCurrentDevice(int deviceId);

private:
    void fitPortColumn();
    int textMargin() const;
    void fitText(QTableWidgetItem *item, int column) const;

    QTableWidget *m_table;
    const Devices &m_devices;
    Translator T;
    int m_designedWidth; // the table's width as placed, before any layout
};
