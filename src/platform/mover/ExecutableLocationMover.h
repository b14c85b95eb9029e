// The real move-to-Applications step: judges the executable's folder (see ApplicationMover).
#pragma once

#include "platform/mover/ApplicationMover.h"

namespace platform {

class ExecutableLocationMover final : public ApplicationMover {
public:
    // `executablePath` defaults to the running program's.
    explicit ExecutableLocationMover(const QString &executablePath = {});

    Verdict moveToApplicationsFolderIfNecessary() override;

    // Whether a program at `executablePath` counts as installed: its folder is named "bin"
    // (/usr/bin, /usr/local/bin, /opt/<name>/bin, ~/.local/bin, ...).
    static bool isInstalledPath(const QString &executablePath);

private:
    QString m_executablePath;
};

} // namespace platform
