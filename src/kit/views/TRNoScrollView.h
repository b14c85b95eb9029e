// A scroll area that the scroll wheel and swipes do not move: it takes those events and passes
// them on to nobody, its scroll bars included. Keys and the scroll bars' own dragging still scroll.
#pragma once

#include <QScrollArea>

class TRNoScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit TRNoScrollView(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};
