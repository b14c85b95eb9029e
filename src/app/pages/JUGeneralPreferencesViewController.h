// An empty preferences page template with the Preferences page's load-and-appear pattern:
// refreshed without animation once its file has loaded and at every later appearance. Nothing in
// the program creates it.
#pragma once

#include "kit/controllers/TRViewController.h"

#include <QStringList>
#include <QVariantList>

class JUGeneralPreferencesViewController : public TRViewController {
    Q_OBJECT
public:
    void awakeFromNib() override;
    void tr_viewWillAppear() override;
    // Nothing to show yet.
    virtual void updateUI() {}

    bool tr_isLoaded() const { return m_tr_isLoaded; }
    QVariantList refreshIntervals() const { return m_refreshIntervals; }
    QStringList soundNames() const { return m_soundNames; }

private:
    void refreshWithoutAnimation();

    bool m_tr_isLoaded = false;
    QVariantList m_refreshIntervals;
    QStringList m_soundNames;
};
