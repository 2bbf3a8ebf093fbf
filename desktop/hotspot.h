// A transparent hot spot over a painted word (the `TShape` of the design): no
// outline, hand cursor, and a release handler that the window can take away.
#pragma once

#include <QWidget>
#include <functional>

namespace tolvo::ui {

class THotSpot : public QWidget {
    Q_OBJECT
public:
    explicit THotSpot(QWidget* parent = nullptr);

    // Raised when a mouse button is released over the spot; empty means no handler.
    std::function<void()> OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tolvo::ui
