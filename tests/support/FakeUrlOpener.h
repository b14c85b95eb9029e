// A link opener for tests: records every address it is given and answers what it is told to.
// While it lives it is the opener in force.
#pragma once

#include "platform/workspace/UrlOpener.h"

#include <QList>

class FakeUrlOpener : public platform::UrlOpener {
public:
    FakeUrlOpener() { platform::UrlOpener::setCurrent(this); }
    ~FakeUrlOpener() override { platform::UrlOpener::setCurrent(nullptr); }

    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true;
};
