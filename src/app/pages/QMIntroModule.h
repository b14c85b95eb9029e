// The Welcome page, the first row of the main window's sidebar. Its content is all in its
// interface file.
#pragma once

#include "kit/controllers/TRModuleViewController.h"

class QMIntroModule : public TRModuleViewController {
    Q_OBJECT
public:
    QString moduleTitle() const override { return QStringLiteral("Welcome"); }
    bool moduleIsResizable() const override { return false; }
};
