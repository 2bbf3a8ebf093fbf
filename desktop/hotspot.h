// A transparent hot spot over a painted word (the `TShape` of the design): no
// outline, hand cursor, and a release handler that the window can take away.
// When it takes the focus (Tab), it shows a dotted frame and Enter or Space
// raises the same handler as the mouse.
#pragma once

#include <QWidget>
#include <functional>

namespace tolvo::ui {

class HotSpot : public QWidget {
    Q_OBJECT
public:
    explicit HotSpot(QWidget* parent = nullptr);

    // Raised when a mouse button is released over the spot; empty means no handler.
    std::function<void()> OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace tolvo::ui
