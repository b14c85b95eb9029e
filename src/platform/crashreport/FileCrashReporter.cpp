// Crash reports on disk, the consent-gated sending, and the fatal-signal handler that writes them.
#include "platform/crashreport/FileCrashReporter.h"

#include "BuildSettings.h"
#include "platform/PlatformLog.h"
#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Everything the signal handler needs is prepared before a crash: it may only call
// async-signal-safe functions (open, write, close, raise), so no allocation happens there.
char g_reportPath[4096];
char g_reportHeader[1024];
std::size_t g_reportHeaderLength = 0;
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void writeAll(int fd, const char *text, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void onFatalSignal(int signal)
{
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        writeAll(fd, g_reportHeader, g_reportHeaderLength);
        char number[16];
        int n = 0;
        for (int value = signal; value > 0 && n < 15; value /= 10)
            number[n++] = static_cast<char>('0' + value % 10);
        writeAll(fd, "Signal: ", 8);
        while (n > 0)
            writeAll(fd, &number[--n], 1);
        writeAll(fd, "\nBacktrace:\n", 12);
        void *frames[64];
        ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), fd);
        ::close(fd);
    }
    // Let the default action end the process (and leave a core file where the system wants one).
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The report's text, read without following a link and only from a regular file of at most
// `maxBytes` (checked on the open file, so a file swapped after the listing is not read either).
std::optional<QByteArray> readReport(const QString &path, qint64 maxBytes)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray text = file.read(maxBytes + 1);
    if (text.size() > maxBytes)
        return std::nullopt;
    return text;
}

} // namespace

FileCrashReporter::FileCrashReporter(const QString &folder, const QUrl &endpoint, UserDefaults &store,
                                     bool installSignalHandlers, QObject *parent)
    : QObject(parent), m_folder(folder), m_endpoint(endpoint), m_store(store),
      m_installSignalHandlers(installSignalHandlers), m_network(new QNetworkAccessManager(this))
{
}

FileCrashReporter::~FileCrashReporter() = default;

void FileCrashReporter::start(const QString &appSecret, const QList<Service> &services)
{
    if (m_started)
        return;
    m_started = true;
    m_appSecret = appSecret;
    m_crashes = services.contains(Crashes);
    // Usage analytics: the program collects none, so there is nothing to start for them.
    if (!m_crashes)
        return;
    if (m_installSignalHandlers)
        armCrashHandler(m_folder);
    else if (!QDir().mkpath(m_folder))
        qCWarning(lcPlatform) << "could not make the crash-report folder" << m_folder;
    QTimer::singleShot(0, this, &FileCrashReporter::handleWaitingReports);
}

void FileCrashReporter::setUserConfirmationHandler(ConfirmationHandler handler)
{
    m_handler = std::move(handler);
}

void FileCrashReporter::notifyWithUserConfirmation(UserConfirmation confirmation)
{
    switch (confirmation) {
    case AlwaysSend:
        m_store.setBool(true, QString::fromLatin1(kAlwaysSendKey));
        sendWaitingReports();
        break;
    case Send:
        sendWaitingReports();
        break;
    case DontSend:
        discardWaitingReports();
        break;
    }
}

QStringList FileCrashReporter::waitingReports(QStringList *skipped) const
{
    static const QRegularExpression ownName(QStringLiteral("^crash-\\d+-\\d+") +
                                            QRegularExpression::escape(QLatin1String(kReportSuffix)) +
                                            QLatin1Char('$'));
    const QDir folder(m_folder);
    const QFileInfoList entries = folder.entryInfoList(
        {QStringLiteral("*") + QLatin1String(kReportSuffix)},
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    // A report of this very run (none unless it is crashing) is not waiting.
    const QString ownReport = QFileInfo(QString::fromLocal8Bit(g_reportPath)).fileName();
    QStringList names;
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name == ownReport)
            continue;
        // Only what the crash handler writes is sent: a link or an odd file could carry
        // anything of the user's off the machine.
        QString why;
        if (!ownName.match(name).hasMatch())
            why = QStringLiteral("not named as a report of ours");
        else if (entry.isSymLink() || !entry.isFile())
            why = QStringLiteral("not a regular file");
        else if (entry.size() > kMaxReportBytes)
            why = QStringLiteral("larger than %1 bytes").arg(kMaxReportBytes);
        if (why.isEmpty())
            names.append(name);
        else if (skipped)
            skipped->append(QStringLiteral("%1: %2").arg(name, why));
    }
    return names;
}

void FileCrashReporter::handleWaitingReports()
{
    QStringList skipped;
    const QStringList waiting = waitingReports(&skipped);
    for (const QString &entry : skipped)
        qCWarning(lcPlatform).noquote() << "skipping crash-report entry" << entry;
    if (!waiting.isEmpty()) {
        if (m_store.boolForKey(QString::fromLatin1(kAlwaysSendKey)))
            sendWaitingReports();
        else if (m_handler)
            m_handler();
        // Without a handler nobody can agree: the reports stay for a later start.
    }
    emit waitingReportsHandled();
}

void FileCrashReporter::sendWaitingReports()
{
    const QDir folder(m_folder);
    for (const QString &name : waitingReports()) {
        const QString path = folder.filePath(name);
        const std::optional<QByteArray> report = readReport(path, kMaxReportBytes);
        if (!report) {
            qCWarning(lcPlatform).noquote()
                << QStringLiteral("skipping crash-report entry %1: it changed since it was listed").arg(name);
            continue;
        }
        QNetworkRequest request(m_endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain; charset=utf-8"));
        request.setRawHeader("X-Umbrato-App", m_appSecret.toLatin1());
        request.setTransferTimeout(30000);
        QNetworkReply *reply = m_network->post(request, *report);
        ++m_inFlight;
        connect(reply, &QNetworkReply::finished, this, [this, reply, name, path] {
            reply->deleteLater();
            --m_inFlight;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
            if (ok) {
                QFile::remove(path);
            } else {
                // Kept for the next start; the message names the file, never the secret.
                qCWarning(lcPlatform).noquote()
                    << "could not send crash report" << name << "(HTTP" << status << ")";
            }
            emit reportSent(name, ok);
        });
    }
}

void FileCrashReporter::discardWaitingReports()
{
    const QDir folder(m_folder);
    for (const QString &name : waitingReports())
        QFile::remove(folder.filePath(name));
}

void FileCrashReporter::armCrashHandler(const QString &folder)
{
    static bool armed = false;
    if (armed)
        return;
    armed = true;
    if (!QDir().mkpath(folder))
        qCWarning(lcPlatform) << "could not make the crash-report folder" << folder;
    const QString path = QDir(folder).filePath(QStringLiteral("crash-%1-%2%3")
                                                   .arg(QDateTime::currentSecsSinceEpoch())
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(QLatin1String(kReportSuffix)));
    const QByteArray encodedPath = QFile::encodeName(path);
    if (encodedPath.size() >= static_cast<qsizetype>(sizeof g_reportPath)) {
        qCWarning(lcPlatform) << "crash-report path too long; crashes are not recorded";
        return;
    }
    std::memcpy(g_reportPath, encodedPath.constData(), static_cast<std::size_t>(encodedPath.size()) + 1);
    const QByteArray header =
        QStringLiteral("Application: %1 %2\nSystem: %3 %4\nStarted: %5\n")
            .arg(QLatin1String(build::kBundleName), QLatin1String(build::kShortVersionString),
                 QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(),
                 QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
            .toUtf8()
            .left(sizeof g_reportHeader);
    std::memcpy(g_reportHeader, header.constData(), static_cast<std::size_t>(header.size()));
    g_reportHeaderLength = static_cast<std::size_t>(header.size());
    // backtrace() loads its unwinder on first use; do that now rather than inside the handler.
    void *frames[1];
    ::backtrace(frames, 1);
    for (int signal : kFatalSignals)
        std::signal(signal, onFatalSignal);
}

} // namespace platform
