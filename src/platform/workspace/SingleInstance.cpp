// One running instance per user and X display: the lock, the re-open socket and their folder.
#include "platform/workspace/SingleInstance.h"

#include "platform/AppPaths.h"
#include "platform/PlatformLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A directory of this user that nobody else may enter: another local user must not be able to
// listen at our socket's name (and so keep the program from starting) or read the lock.
bool isPrivateFolder(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool isSocket(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

SingleInstance::SingleInstance(const QString &program, const QString &displayKey, QObject *parent)
    : QObject(parent), m_program(program), m_displayKey(displayKey)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::privateFolder()
{
    // Qt answers nothing when $XDG_RUNTIME_DIR and its own /tmp fallback are missing or not
    // ours (another user may have made /tmp/runtime-<name> first); then a folder in our home.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    const QString own = AppPaths::cacheHome() + QLatin1Char('/') + QLatin1String(AppPaths::kFolderName) +
                        QStringLiteral("/run");
    QDir().mkpath(QFileInfo(own).path());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

SingleInstance::Claim SingleInstance::claim(int waitMs)
{
    const QString folder = privateFolder();
    if (folder.isEmpty()) {
        qCWarning(lcPlatform) << "no private folder for the re-open socket; this instance takes no re-open "
                                 "requests and does not keep others from starting";
        return Owner;
    }
    // ":0" and "host:12" stay readable; anything else a host name might hold becomes "_".
    QString display = m_displayKey;
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._:-]")), QStringLiteral("_"));
    m_socketPath = QDir(folder).filePath(
        QStringLiteral("%1-%2-display%3.reopen").arg(m_program).arg(::geteuid()).arg(display));
    m_lock = std::make_unique<QLockFile>(m_socketPath + QStringLiteral(".lock"));
    // Stale only when its process has gone: a running owner keeps the lock however long it runs.
    m_lock->setStaleLockTime(0);

    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (askOwnerToReopen())
            return HandedOver;
        if (m_lock->tryLock(0)) {
            listen();
            return Owner;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            qCWarning(lcPlatform).noquote()
                << QStringLiteral(
                       "could not take the instance lock %1; this instance does not keep others from "
                       "starting")
                       .arg(m_lock->fileName());
            m_lock.reset();
            return Owner;
        }
        if (waited.hasExpired(waitMs)) {
            QString hostName, appName;
            if (!m_lock->getLockInfo(&m_ownerPid, &hostName, &appName))
                m_ownerPid = 0;
            return OwnerSilent;
        }
        // The owner has the lock and is about to listen, or has just ended: ask again shortly.
        QThread::msleep(50);
    }
}

bool SingleInstance::askOwnerToReopen() const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write("reopen\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::listen()
{
    // Holding the lock, a socket at the name can only be a crashed owner's. Anything else there
    // (a folder, a file) is left alone: listening then fails and is reported below.
    if (isSocket(m_socketPath))
        QLocalServer::removeServer(m_socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_socketPath)) {
        // Said once, here; the lock stays held, so later starts end instead of running beside us.
        qCWarning(lcPlatform).noquote()
            << QStringLiteral(
                   "cannot take re-open requests at %1 (%2); later starts on this display end without "
                   "reaching this instance")
                   .arg(m_socketPath, m_server.errorString());
        return;
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            socket->deleteLater();
            emit reopenRequested();
        }
    });
}

} // namespace platform
