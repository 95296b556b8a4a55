#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace platform::db {

// A value bound as the database stores it, with no conversion: a whole number or UTF-8 text
// (Null for a null array).
class StoredValue {
public:
    StoredValue(qint64 number) : m_number(number) {}
    StoredValue(QByteArrayView utf8) : m_text(utf8), m_isText(true) {}
    bool isNull() const { return m_isText && m_text.isNull(); }
    bool isText() const { return m_isText; }
    qint64 number() const { return m_number; }
    QByteArrayView text() const { return m_text; }

private:
    qint64 m_number = 0;
    QByteArrayView m_text;
    bool m_isText = false;
};

} // namespace platform::db
