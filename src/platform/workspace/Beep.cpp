// The desktop's bell.
#include "platform/workspace/Beep.h"

#include <QApplication>

namespace platform {

namespace {
class SystemBeep final : public Beep {
public:
    void beep() override { QApplication::beep(); }
};
}  // namespace

Beep &Beep::system()
{
    static SystemBeep beep;
    return beep;
}

}  // namespace platform
