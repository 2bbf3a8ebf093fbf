#pragma once

#include "handler.h"

#include <QTimer>
#include <QWidget>

class QLineEdit;

namespace tolvo::ui {

// Spin edit: a text box with up/down buttons (orange, RGB(255,128,64)); steps 1 (arrow buttons, Up/Down keys)
// and 10 (PageUp/PageDown); never passes its limits. No border, bold 13-pixel centred text on a textured face.
// The buttons stand on the trailing side: right, or left when the layout is right to left.
class SpinBox : public QWidget {
    Q_OBJECT
public:
    explicit SpinBox(QWidget* parent = nullptr);

    QString text() const;  // what the box shows ("" possible when typable and emptied)
    void setText(const QString& t);  // sets the text as is (raises onChange if different)
    int value() const;  // text as integer, or minValue() if not a number
    void setValue(int v);  // clamped to [min,max]; raises onChange if the text changes
    int minValue() const;
    void setMinValue(int v);  // a value below the new min is raised to it (raising onChange)
    int maxValue() const;
    void setMaxValue(int v);  // a value above the new max is lowered to it (raising onChange)
    bool typable() const;
    void setTypable(
        bool on);  // typable: digits and '-', typed values kept within limits; else only steps

    Handler onChange;

    // What the buttons and keys do: moves the value by `steps`, stopping at the limit it would pass.
    void stepBy(int steps);
    QRect upButtonRect() const;
    QRect downButtonRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Button { None, Up, Down };

    void placeEditor();
    void userEdited();
    void clampOnLeave();
    void sync();
    bool stepKey(int key);
    void pressButton(Button b);
    void repeatStep();

    QLineEdit* m_edit = nullptr;
    QString m_notified;  // the text onChange was last raised for
    int m_min = 0;
    int m_max = 100;
    bool m_typable = false;
    Button m_pressed = Button::None;
    QTimer m_repeat;
};

}  // namespace tolvo::ui
