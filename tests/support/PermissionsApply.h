#pragma once

// File permissions that hold for root too, for a test's time: a test run as root otherwise
// writes into read-only files and folders. Root's override is set aside on the calling thread
// only (capabilities are per thread), the one that runs the pages and their database.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class PermissionsApply {
public:
    PermissionsApply()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_before) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_before[0], m_before[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~PermissionsApply()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_before);
    }
    PermissionsApply(const PermissionsApply &) = delete;
    PermissionsApply &operator=(const PermissionsApply &) = delete;

    // Whether permissions now hold for this process (false: root could not set its override aside).
    bool hold() const { return ::geteuid() != 0 || m_lowered; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_before[2]{};
    bool m_lowered = false;
};

} // namespace testsupport
