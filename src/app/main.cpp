// The umbrato program's entry point.
#include <QCoreApplication>
#include <QTextStream>

#include "BuildSettings.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(build::kBundleName));
    QTextStream(stdout) << build::kBundleName << " " << build::kShortVersionString << "\n";
    return 0;
}
