// /proc reads behind a per-pid cache; see ProcessTable.h.
#include "platform/workspace/ProcessTable.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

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
    slot.exit.reset();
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

ProcessTable::Slot *ProcessTable::lookup(std::int32_t pid)
{
    if (pid <= 0)
        return nullptr;
    auto it = m_slots.find(pid);
    if (it != m_slots.end()) {
        Slot &slot = it->second;
        // Without a watch nothing tells us the pid was reused, so read again.
        if (slot.exit && !slot.ended)
            return &slot;
        release(slot);
        m_slots.erase(it);
    }
    // Processes that ended hold a pidfd each until looked up again; let go of them now and then.
    if (m_slots.size() >= 256) {
        for (auto i = m_slots.begin(); i != m_slots.end();) {
            if (!i->second.exit || i->second.ended) {
                release(i->second);
                i = m_slots.erase(i);
            } else {
                ++i;
            }
        }
    }
    // Open the pidfd before reading, so that the start time read belongs to the watched process.
    // The notifier needs an event loop on this thread; without one, nothing is cached.
    const int fd = QAbstractEventDispatcher::instance() ? openPidfd(pid) : -1;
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
    Slot &kept = m_slots.emplace(pid, std::move(slot)).first->second;
    if (fd >= 0) {
        kept.exit = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        // The slot itself goes at the next lookup, outside the notifier's own signal.
        QObject::connect(kept.exit.get(), &QSocketNotifier::activated, [this, pid] {
            const auto found = m_slots.find(pid);
            if (found == m_slots.end())
                return;
            found->second.ended = true;
            found->second.exit->setEnabled(false);
        });
    }
    return &kept;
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
