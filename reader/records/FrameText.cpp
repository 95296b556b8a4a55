/*
 * Hands the check of operator text to the link's rule.
 */
#include "reader/records/FrameText.h"

#include "reader/link/Payloads.h"

namespace records {

bool isFrameSafeText(const QString &text)
{
    return reader::IsFrameSafeText(text);
}

} // namespace records
