// One running instance per user and X display. A later start on the same display hands a
// re-open request to the running instance through a local socket and ends; a start on another
// display runs on its own. A lock file beside the socket decides who owns the name, so that two
// starts at the same moment end with exactly one instance, and a crashed owner's lock and socket
// are taken over. Socket and lock live in a private folder of the user's, never in a shared one.
// Main thread only.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum Claim {
        Owner,       // this process runs; later starts on its display reach it
        HandedOver,  // the running instance took a re-open request; this start ends
        OwnerSilent, // a live instance owns the name but does not answer; this start ends
    };

    // How long a start waits for an owner that holds the lock but does not answer yet.
    static constexpr int kOwnerWaitMs = 5000;

    // `program` names the socket (the bundle identifier); `displayKey` is the display's
    // normalised name (x11::displayKey()).
    SingleInstance(const QString &program, const QString &displayKey, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Once, after the Qt application exists. Asks a running owner to re-open, else takes the
    // name and listens; while another live process holds the lock without answering, asks
    // again for up to `waitMs`. Without a private folder it logs that and answers Owner.
    Claim claim(int waitMs = kOwnerWaitMs);

    // Where socket and lock live: the first of Qt's runtime folder ($XDG_RUNTIME_DIR, or Qt's
    // own fallback) and <cache>/umbrato/run (made with mode 700 when missing) that is a
    // directory of this user closed to everyone else. Empty when neither is.
    static QString privateFolder();

    // Set by claim(); empty before it or without a private folder.
    QString socketPath() const { return m_socketPath; }
    bool holdsLock() const { return m_lock && m_lock->isLocked(); }
    bool isListening() const { return m_server.isListening(); }
    // The pid of the live owner named in the lock file, after claim() answered OwnerSilent.
    qint64 ownerPid() const { return m_ownerPid; }

signals:
    // A later start asked this owner to re-open; emitted from the event loop.
    void reopenRequested();

private:
    bool askOwnerToReopen() const;
    void listen();

    QString m_program;
    QString m_displayKey;
    QString m_socketPath;
    qint64 m_ownerPid = 0;
    // Declared before the server: the socket goes first when this object dies, then the lock.
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

} // namespace platform
