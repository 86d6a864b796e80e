#pragma once

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

// The tests run as root, which may write every file: an archive on a share
// the user cannot write is looked at as another user. While it lives the
// process acts as `uid`/`gid` (effective ids, no supplementary groups), as
// root again afterwards. `active` is false when the process is not root
// (then the test skips, saying so).
class ScopedUser
{
public:
    static constexpr uid_t kNobody = 65534;

    explicit ScopedUser(uid_t uid = kNobody, gid_t gid = kNobody)
    {
        if (::geteuid() != 0) {
            return;
        }
        m_groups.resize(size_t(std::max(0, ::getgroups(0, nullptr))));
        if (!m_groups.empty()) {
            m_groups.resize(size_t(std::max(0, ::getgroups(int(m_groups.size()), m_groups.data()))));
        }
        m_active = ::setgroups(0, nullptr) == 0 && ::setegid(gid) == 0 && ::seteuid(uid) == 0;
    }
    ~ScopedUser()
    {
        if (::geteuid() != 0) {
            [[maybe_unused]] const int u = ::seteuid(0);
            [[maybe_unused]] const int g = ::setegid(0);
            [[maybe_unused]] const int s = ::setgroups(m_groups.size(), m_groups.data());
        } else if (!m_groups.empty()) {
            [[maybe_unused]] const int s = ::setgroups(m_groups.size(), m_groups.data());
        }
    }
    ScopedUser(const ScopedUser &) = delete;
    ScopedUser &operator=(const ScopedUser &) = delete;

    bool active() const { return m_active; }

private:
    std::vector<gid_t> m_groups;
    bool m_active = false;
};
