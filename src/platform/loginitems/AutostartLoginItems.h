// Login items as XDG autostart entries: enabling writes "<bundle id>.desktop" in the autostart
// folder (atomically), a desktop entry whose Exec starts `program`; disabling removes it.
#pragma once

#include "platform/loginitems/LoginItems.h"

#include <QString>

namespace platform {

class AutostartLoginItems : public LoginItems {
public:
    // An empty folder means AppPaths::autostartFolder() at each call; an empty program means
    // the running executable.
    explicit AutostartLoginItems(const QString &autostartFolder = {}, const QString &program = {});

    bool setEnabled(const QString &bundleIdentifier, bool enabled) override;

    QString entryPath(const QString &bundleIdentifier) const;

    // The desktop entry text for `program`; empty when the path cannot be written in one
    // (it holds a control character).
    static QByteArray desktopEntry(const QString &program);
    // One Exec argument, quoted and escaped per the desktop-entry rules, as it stands in the file.
    static QString quotedExecArgument(const QString &argument);
    // A bundle identifier usable as a file name: [A-Za-z0-9._-], no leading dot, at most 200.
    static bool isValidIdentifier(const QString &bundleIdentifier);

private:
    QString folder() const;
    QString program() const;

    QString m_folder;
    QString m_program;
};

} // namespace platform
