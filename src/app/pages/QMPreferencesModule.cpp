// The Preferences page.
#include "app/pages/QMPreferencesModule.h"

#include "app/QMShellServices.h"
#include "engine/QMUserDefaults.h"
#include "engine/TRWindowIsolator.h"
#include "kit/support/AnimationContext.h"
#include "kit/tables/EJColorWell.h"

#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

namespace {
// Copies the stored settings into the controls and the user's changes back out, to the settings
// first and then, where it applies, to the window isolator. Loading registers two observers whose
// callback refreshes the whole page, so a settings write can lead back into updateUI while a slot
// is still running. Controls may be null: a missing button reads as off and a missing slider as 0,
// and writing to either does nothing.
bool isOn(const QAbstractButton *button)
{
    return button && button->isChecked();
}

void setOn(QAbstractButton *button, bool on)
{
    if (button)
        button->setChecked(on);
}
} // namespace

QMPreferencesModule::~QMPreferencesModule()
{
    // The settings object outlives every page; a page that goes first must not be called.
    if (m_observed) {
        // m_observed stays null until tr_viewDidLoad, so a page that never loaded has nothing to
        // remove.
        for (platform::KeyObservers::Token token : std::as_const(m_observations))
            m_observed->removeObserver(token);
    }
}

double QMPreferencesModule::doubleValue(const QSlider *slider)
{
    return slider ? double(slider->value()) / kSliderScale : 0.0;
}

// Rounds to the nearest step: 0.7126 gives 712.6, is set as 713 and reads back as 0.713. QSlider
// also holds the value within its own range.
void QMPreferencesModule::setDoubleValue(QSlider *slider, double value)
{
    if (slider)
        slider->setValue(int(std::lround(value * kSliderScale)));
}

void QMPreferencesModule::tr_viewDidLoad()
{
    TRModuleViewController::tr_viewDidLoad();
    QMUserDefaults &defaults = QMShellServices::current().defaults();
    m_observed = &defaults;
    // The callback keeps a guarded pointer, which turns null when the page is destroyed, so a late
    // call does nothing.
    const QPointer<QMPreferencesModule> self(this);
    const auto refresh = [self](const QString &, const QVariant &) {
        if (self)
            self->updateUI();
    };
    m_observations.append(defaults.addObserver(QStringLiteral("showIconInDock"), refresh));
    m_observations.append(defaults.addObserver(QStringLiteral("isEnabled"), refresh));
    refreshWithoutAnimation();
    // Set last, so an appearance before loading has finished does not refresh the page;
    // tr_viewWillAppear tests it.
    m_tr_isLoaded = true;
}

void QMPreferencesModule::tr_viewWillAppear()
{
    if (m_tr_isLoaded)
        refreshWithoutAnimation();
}

void QMPreferencesModule::refreshWithoutAnimation()
{
    // Controls that follow the current animation group change at once.
    kit::AnimationContext::runAnimationGroup([this](kit::AnimationContext &context) {
        context.setDuration(0);
        updateUI();
    });
}

void QMPreferencesModule::updateUI()
{
    const QMUserDefaults &defaults = QMShellServices::current().defaults();
    setOn(m_enabledCheckbox, defaults.isEnabled());
    setOn(m_startAtLoginCheckbox, defaults.startAtLogin());
    setOn(m_showDockIconCheckbox, defaults.showIconInDock());
    setOn(m_hideWindowCheckbox, defaults.hideWindowOnStartup());
    setOn(m_screenHighlightCheckbox, defaults.screenMode() == TRScreenModeMainScreen);
    const bool activeApp = defaults.windowMode() == TRHighlightModeActiveApp;
    setOn(m_highlightActiveAppButton, activeApp);
    // Any stored mode other than the active-application one shows as single window, so one of the
    // two is chosen whatever the settings hold.
    setOn(m_highlightSingleWindowButton, !activeApp);
    if (m_tintColorWell)
        m_tintColorWell->setColor(defaults.tintColor());
    // The slider reports every value change; one set from the settings is no user's choice.
    const QSignalBlocker blocker(m_alphaSlider);
    setDoubleValue(m_alphaSlider, defaults.alphaValue());
}

void QMPreferencesModule::disabledDidChange(QObject *)
{
    // Read once into a local: writing the setting may refresh the page, and the settings and the
    // isolator must still get the same value.
    const bool enabled = isOn(m_enabledCheckbox);
    QMShellServices::current().defaults().setIsEnabled(enabled);
    QMShellServices::current().isolator().setEnabled(enabled);
}

void QMPreferencesModule::startAtLoginDidChange(QObject *)
{
    QMShellServices::current().defaults().setStartAtLogin(isOn(m_startAtLoginCheckbox));
}

void QMPreferencesModule::hideWindowDidChange(QObject *)
{
    QMShellServices::current().defaults().setHideWindowOnStartup(isOn(m_hideWindowCheckbox));
}

void QMPreferencesModule::showDockIconDidChange(QObject *sender)
{
    QMShellServices::current().defaults().setShowIconInDock(isOn(m_showDockIconCheckbox));
    // A second click while the taskbar presence is still switching would race the first.
    auto *control = qobject_cast<QWidget *>(sender);
    // The setting is already written by now; a sender that is no widget merely goes without the
    // pause.
    if (!control)
        return;
    control->setEnabled(false);
    // The control is also the timer's context object, so Qt drops the call if the control is
    // destroyed before the delay ends.
    QTimer::singleShot(kDockIconReenableMs, control, [control] { control->setEnabled(true); });
}

void QMPreferencesModule::screenHighlightDidChange(QObject *)
{
    const TRScreenMode mode =
        isOn(m_screenHighlightCheckbox) ? TRScreenModeMainScreen : TRScreenModeAllScreens;
    QMShellServices::current().defaults().setScreenMode(mode);
    QMShellServices::current().isolator().setScreenMode(mode);
}

void QMPreferencesModule::tintColorDidChange(QObject *)
{
    if (!m_tintColorWell)
        return;
    // One copy of the colour serves both calls, whatever a refresh does to the well in between.
    const QColor color = m_tintColorWell->color();
    QMShellServices::current().defaults().setTintColor(color);
    QMShellServices::current().isolator().setTintColor(color);
}

void QMPreferencesModule::alphaDidChange(QObject *)
{
    const double alpha = doubleValue(m_alphaSlider);
    QMShellServices::current().defaults().setAlphaValue(alpha);
    QMShellServices::current().isolator().setAlphaValue(alpha);
}

void QMPreferencesModule::highlightOptionDidChange(QObject *sender)
{
    // A null sender, or one other than the active-application button, selects single window.
    const bool activeApp = sender && sender == m_highlightActiveAppButton;
    if (activeApp) {
        // The chosen button is turned on before the other is turned off, because Qt does not let
        // the checked button of an exclusive group be cleared directly. Without such a group, the
        // second call is what clears it.
        setOn(m_highlightActiveAppButton, true);
        setOn(m_highlightSingleWindowButton, false);
    } else {
        setOn(m_highlightSingleWindowButton, true);
        setOn(m_highlightActiveAppButton, false);
    }
    const TRHighlightMode mode = activeApp ? TRHighlightModeActiveApp : TRHighlightModeSingleWindow;
    QMShellServices::current().defaults().setWindowMode(mode);
    QMShellServices::current().isolator().setHighlightMode(mode);
}
