// The Preferences page. Every change the user makes is written
// into the settings first and then, for those the engine keeps itself, handed to the engine.
// The page refreshes all of its controls whenever "showIconInDock" or "isEnabled" changes.
#pragma once

#include "kit/controllers/TRModuleViewController.h"

#include "platform/defaults/KeyObservers.h"

#include <QAbstractButton>
#include <QSlider>

#include <QList>

#include "kit/tables/EJColorWell.h"

class QMUserDefaults;

class QMPreferencesModule : public TRModuleViewController {
    Q_OBJECT
    Q_PROPERTY(QAbstractButton *enabledCheckbox MEMBER m_enabledCheckbox)
    Q_PROPERTY(QAbstractButton *startAtLoginCheckbox MEMBER m_startAtLoginCheckbox)
    Q_PROPERTY(QAbstractButton *hideWindowCheckbox MEMBER m_hideWindowCheckbox)
    Q_PROPERTY(QAbstractButton *showDockIconCheckbox MEMBER m_showDockIconCheckbox)
    Q_PROPERTY(QAbstractButton *screenHighlightCheckbox MEMBER m_screenHighlightCheckbox)
    Q_PROPERTY(EJColorWell *tintColorWell MEMBER m_tintColorWell)
    Q_PROPERTY(QSlider *alphaSlider MEMBER m_alphaSlider)
    Q_PROPERTY(QAbstractButton *highlightSingleWindowButton MEMBER m_highlightSingleWindowButton)
    Q_PROPERTY(QAbstractButton *highlightActiveAppButton MEMBER m_highlightActiveAppButton)

public:
    // The slider's integer steps per unit of its double value.
    static constexpr int kSliderScale = 1000;
    // How long the Dock-icon box stays disabled after a click.
    static constexpr int kDockIconReenableMs = 800;

    ~QMPreferencesModule() override;

    QString moduleTitle() const override { return QStringLiteral("Preferences"); }
    bool moduleIsResizable() const override { return false; }

    void tr_viewDidLoad() override;
    void tr_viewWillAppear() override;

    // Every control from the settings.
    void updateUI();
    bool tr_isLoaded() const { return m_tr_isLoaded; }

    // The slider's value as the double the settings hold.
    static double doubleValue(const QSlider *slider);
    static void setDoubleValue(QSlider *slider, double value);

public slots:
    void disabledDidChange(QObject *sender);
    void startAtLoginDidChange(QObject *sender);
    void hideWindowDidChange(QObject *sender);
    void showDockIconDidChange(QObject *sender);
    void screenHighlightDidChange(QObject *sender);
    void tintColorDidChange(QObject *sender);
    void alphaDidChange(QObject *sender);
    void highlightOptionDidChange(QObject *sender);

private:
    void refreshWithoutAnimation();

    bool m_tr_isLoaded = false;
    QAbstractButton *m_enabledCheckbox = nullptr;
    QAbstractButton *m_startAtLoginCheckbox = nullptr;
    QAbstractButton *m_hideWindowCheckbox = nullptr;
    QAbstractButton *m_showDockIconCheckbox = nullptr;
    QAbstractButton *m_screenHighlightCheckbox = nullptr;
    EJColorWell *m_tintColorWell = nullptr;
    QSlider *m_alphaSlider = nullptr;
    QAbstractButton *m_highlightSingleWindowButton = nullptr;
    QAbstractButton *m_highlightActiveAppButton = nullptr;
    QMUserDefaults *m_observed = nullptr;
    QList<platform::KeyObservers::Token> m_observations;
};
