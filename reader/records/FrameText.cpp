#include "reader/records/FrameText.h"

namespace records {

bool isFrameSafeText(const QString &text)
{
    for (QChar ch : text) {
        if (ch == u'%' || ch == u'$' || ch == u'*')
            return false;
        if (ch.category() == QChar::Other_Control) // CR, LF and the other C0/C1 codes, DEL
            return false;
    }
    return true;
}

} // namespace records
