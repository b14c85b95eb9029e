// A fresh temporary home folder with its own XDG folders, for one test.
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

namespace {
// The order matters: the constructor pairs entry i here with entry i of its folder list, so a
// change to one list needs the same change in the other.
const char *const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                  "XDG_CACHE_HOME"};
}

TempHome::TempHome() : m_dir(QDir::tempPath() + QStringLiteral("/umbrato-home-XXXXXX"))
{
    if (!m_dir.isValid())
        qFatal("cannot make a temporary home: %s", qPrintable(m_dir.errorString()));
    for (const char *name : kVariables) {
        // An unset variable is stored as nullopt and one set to an empty value as an empty array,
        // so the destructor can tell whether to set or unset it. This has to run before the loop
        // below overwrites the values.
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                              : std::nullopt});
    }
    const QString folders[] = {path(), configHome(), dataHome(), stateHome(), cacheHome()};
    for (int i = 0; i < 5; ++i) {
        QDir().mkpath(folders[i]);
        qputenv(kVariables[i], QFile::encodeName(folders[i]));
    }
}

TempHome::~TempHome()
{
    for (const auto &[name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString TempHome::path() const
{
    return m_dir.path();
}
