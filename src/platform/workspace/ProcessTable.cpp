// /proc reads behind a per-pid cache; see ProcessTable.h.
#include "platform/workspace/ProcessTable.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

namespace platform {

namespace {

int openPidfd(std::int32_t pid)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(4096);
}

} // namespace

ProcessTable::ProcessTable() = default;

ProcessTable::~ProcessTable()
{
    for (auto &[pid, slot] : m_slots)
        release(slot);
}

void ProcessTable::release(Slot &slot)
{
    if (slot.pidfd >= 0)
        ::close(slot.pidfd);
    slot.pidfd = -1;
}

ProcessTable &ProcessTable::shared()
{
    static ProcessTable table;
    return table;
}

std::uint64_t ProcessTable::readStartTime(std::int32_t pid)
{
    if (pid <= 0)
        return 0;
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name in field 2 may hold spaces and parentheses; the fields after it start
    // after the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (state), so field 22 (starttime) is fields[19].
    if (fields.size() < 20)
        return 0;
    bool ok = false;
    const std::uint64_t start = fields.at(19).toULongLong(&ok);
    return ok ? start : 0;
}

void ProcessTable::checkForEnds()
{
    std::vector<pollfd> watches;
    std::vector<std::int32_t> pids;
    for (const auto &[pid, slot] : m_slots) {
        if (slot.pidfd >= 0) {
            watches.push_back({slot.pidfd, POLLIN, 0});
            pids.push_back(pid);
        }
    }
    if (watches.empty())
        return;
    int ready = 0;
    do
        ready = ::poll(watches.data(), nfds_t(watches.size()), 0);
    while (ready < 0 && errno == EINTR);
    for (std::size_t i = 0; ready > 0 && i < watches.size(); ++i) {
        if (watches[i].revents == 0)
            continue;
        const auto it = m_slots.find(pids[i]);
        release(it->second);
        m_slots.erase(it);
        ++m_ends;
    }
}

ProcessTable::Slot *ProcessTable::lookup(std::int32_t pid)
{
    if (pid <= 0)
        return nullptr;
    auto it = m_slots.find(pid);
    if (it != m_slots.end()) {
        Slot &slot = it->second;
        // Without a watch nothing tells us the pid was reused, so read again.
        if (slot.pidfd >= 0)
            return &slot;
        m_slots.erase(it);
    }
    // Open the pidfd before reading, so that the start time read belongs to the watched process.
    const int fd = openPidfd(pid);
    const std::uint64_t start = readStartTime(pid);
    if (start == 0) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    Slot slot;
    slot.identity = {pid, start};
    slot.command = QString::fromLocal8Bit(readSmallFile(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed();
    slot.pidfd = fd;
    return &m_slots.emplace(pid, std::move(slot)).first->second;
}

ProcessIdentity ProcessTable::identityForPid(std::int32_t pid)
{
    const Slot *slot = lookup(pid);
    return slot ? slot->identity : ProcessIdentity{};
}

QString ProcessTable::commandName(std::int32_t pid)
{
    const Slot *slot = lookup(pid);
    return slot ? slot->command : QString();
}

} // namespace platform
