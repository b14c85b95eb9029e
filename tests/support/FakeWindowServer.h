// A window server in memory for engine tests and benchmarks: settable windows, screens, front
// application and identities, and panels that take part in the stacking order and record every
// operation, in order, in one log shared with the server's own calls.
#pragma once

#include <QHash>
#include <QStringList>

#include <vector>

#include "platform/WindowServer.h"

class FakePanel;

class FakeWindowServer : public platform::WindowServer {
public:
    // Our own process as the owner of the panels in the window list.
    static constexpr std::int32_t kOwnPid = 4242;
    static constexpr platform::WindowNumber kFirstPanelNumber = 0x7000000;

    FakeWindowServer();
    ~FakeWindowServer() override;

    // --- set by tests ---
    // The other programs' windows, front to back. Panels keep their place relative to them.
    void setWindows(std::vector<platform::WindowDescription> windows);
    const std::vector<platform::WindowDescription> &clientWindows() const { return m_clients; }
    void setScreens(const QList<platform::ScreenInfo> &screens)
    {
        m_screens = screens;
        ++m_serial;
    }
    void setMainScreen(const std::optional<platform::ScreenInfo> &screen)
    {
        m_mainScreen = screen;
        ++m_serial;
    }
    // The front application; the active identity follows it unless set afterwards.
    void setFrontApplication(const std::optional<platform::RunningApplication> &app);
    void setActiveIdentity(const platform::ProcessIdentity &identity)
    {
        m_activeIdentity = identity;
        ++m_serial;
    }
    void setIdentity(std::int32_t pid, const platform::ProcessIdentity &identity)
    {
        m_identities[pid] = identity;
        ++m_serial;
    }

    // With tracking on, stateSerial() moves on at every change above and of the panels, as an
    // event-driven backend's does; off (the default), it answers 0 and every tick reads.
    void setTracksChanges(bool on) { m_tracksChanges = on; }
    int windowListReads() const { return m_listReads; }

    // Makes the connection break during the next call of the named function ("screens",
    // "mainScreen", "frontmostApplication" or "activeApplicationIdentity"), as a lost X
    // connection does: the window list is cleared in place (its records overwritten first, so
    // that a reader holding on to them sees number -1), and stays empty from then on.
    void breakConnectionDuring(const QString &call) { m_breakDuring = call; }
    bool isBroken() const { return m_broken; }

    // Every operation on the server and the panels, e.g. "createPanel 1 0,0 1920x1080",
    // "panel 1 orderBelow 42", "activate 100", "flush". Off for benchmarks.
    void setRecording(bool on) { m_recording = on; }
    QStringList takeLog();
    const QStringList &log() const { return m_log; }

    // The panels alive now, in creation order.
    const std::vector<FakePanel *> &panels() const { return m_panels; }
    int createdPanelCount() const { return m_created; }

    // --- platform::WindowServer ---
    const std::vector<platform::WindowDescription> &onScreenWindows() override;
    QList<platform::ScreenInfo> screens() override;
    std::optional<platform::ScreenInfo> mainScreen() override;
    std::optional<platform::RunningApplication> frontmostApplication() override;
    platform::ProcessIdentity activeApplicationIdentity() override;
    platform::ProcessIdentity identityForPid(std::int32_t pid) override;
    void activateApplicationWithAllWindows(std::int32_t pid) override;
    std::unique_ptr<platform::OverlayPanel> createPanel(const QRect &frame) override;
    void flush() override;
    std::uint64_t stateSerial() override { return m_tracksChanges ? m_serial : 0; }

private:
    friend class FakePanel;
    void record(const QString &entry);
    void stackingChanged()
    {
        m_dirty = true;
        ++m_serial;
    }
    void panelGone(FakePanel *panel);
    void breakIfDue(const char *call);

    std::vector<platform::WindowDescription> m_clients;
    std::vector<platform::WindowDescription> m_stack; // clients and visible panels, front to back
    bool m_dirty = true;
    bool m_tracksChanges = false;
    std::uint64_t m_serial = 1;
    int m_listReads = 0;
    QList<platform::ScreenInfo> m_screens;
    std::optional<platform::ScreenInfo> m_mainScreen;
    std::optional<platform::RunningApplication> m_front;
    platform::ProcessIdentity m_activeIdentity;
    QHash<std::int32_t, platform::ProcessIdentity> m_identities;
    std::vector<FakePanel *> m_panels;
    int m_created = 0;
    std::uint64_t m_orderSequence = 0;
    bool m_recording = true;
    QStringList m_log;
    QString m_breakDuring;
    bool m_broken = false;
};

class FakePanel : public platform::OverlayPanel {
public:
    ~FakePanel() override;

    int index() const { return m_index; }
    QColor backgroundColor() const { return m_color; }
    double alphaValue() const { return m_alpha; }

    platform::WindowNumber windowNumber() const override { return m_number; }
    void setBackgroundColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;
    void setFrame(const QRect &frame) override;
    QRect frame() const override { return m_frame; }
    std::optional<platform::ScreenInfo> screen() const override;
    void orderOut() override;
    void orderFrontRegardless() override;
    void orderBelow(platform::WindowNumber number) override;
    void center() override;
    bool isVisible() const override { return m_visible; }

private:
    friend class FakeWindowServer;
    enum class Anchor { Front, Below, Back };
    FakePanel(FakeWindowServer &server, int index, const QRect &frame);
    void ordered(Anchor anchor, platform::WindowNumber below);

    FakeWindowServer &m_server;
    int m_index;
    platform::WindowNumber m_number;
    QRect m_frame;
    QColor m_color;
    double m_alpha = 1.0;
    bool m_visible = false;
    Anchor m_anchor = Anchor::Front;
    platform::WindowNumber m_below = 0;
    std::uint64_t m_orderedAt = 0;
};
