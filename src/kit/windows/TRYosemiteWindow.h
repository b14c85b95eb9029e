// The window whose content runs up to its top edge under a title bar with no title or bar of
// its own, where the desktop offers that; elsewhere (X11) the window keeps the window manager's
// title bar and the content fills the window. A connected label shows the window title.
#pragma once

#include "kit/controllers/KitRegistry.h"

#include <QColor>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <QAbstractButton>
#include <QLabel>

class TRYosemiteWindow : public QWidget, public kit::NibAwaking {
    Q_OBJECT
    Q_PROPERTY(QLabel *actualTitleLabel READ actualTitleLabel WRITE setActualTitleLabel)
    Q_PROPERTY(QWidget *actualContentView READ actualContentView WRITE setActualContentView)

public:
    // The window's own buttons, for windows that draw them inside the frame.
    enum StandardWindowButton {
        CloseButton = 0,
        MiniaturizeButton = 1,
        ZoomButton = 2,
        FullScreenButton = 7,
    };
    Q_ENUM(StandardWindowButton)

    static constexpr int kTitleHidden = 1;
    static constexpr int kWidthAndHeightSizable = 2 | 16;

    explicit TRYosemiteWindow(QWidget *parent = nullptr);

    void awakeFromNib() override;
    // The base step sets the window title; a connected label then shows the same text.
    void setTitle(const QString &title);
    void configureContentView();
    void configureYosemite();
    QWidget *contentView() const;
    void configureOlder();
    void repositionStandardButtons();
    bool supportsFullsizeContentView() const;
    void setBackgroundColor(const QColor &color);

    QLabel *actualTitleLabel() const;
    void setActualTitleLabel(QLabel *label);
    QWidget *actualContentView() const;
    void setActualContentView(QWidget *view);
    QColor contentBackgroundColor() const;

    // The parts a window is made of: the base content view, and the frame view that holds it
    // (the window itself).
    QWidget *baseContentView() const;
    QWidget *frameView();
    // A window manager's title bar carries the buttons on X11, so a window has none of its own
    // unless one is handed to it.
    QAbstractButton *standardWindowButton(StandardWindowButton kind) const;
    void setStandardWindowButton(StandardWindowButton kind, QAbstractButton *button);
    int titleVisibility() const;
    bool titlebarAppearsTransparent() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncBaseContentView() const;

    QWidget *m_baseContentView;
    QPointer<QLabel> m_actualTitleLabel;
    QPointer<QWidget> m_actualContentView;
    QColor m_contentBackgroundColor;
    QMap<StandardWindowButton, QPointer<QAbstractButton>> m_standardButtons;
    int m_titleVisibility = 0;
    bool m_titlebarAppearsTransparent = false;
};
