#pragma once

#include "handler.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace tolvo::ui {

// Check box with caption; onClick raised when its state changes (user or program). Transparent: the caption
// is drawn straight on whatever lies below.
class CheckBox : public QWidget {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

    bool isChecked() const;
    void setChecked(bool on);
    void setBoxOnLeft(
        bool on);  // box on the left of the caption text; until set, the box is on the leading side
    bool boxOnLeft() const;
    QString caption() const;
    void setCaption(const QString& caption);
    void setTextColor(const QColor& c);  // caption colour; the palette's window text until set
    QRect boxRect() const;

    Handler onClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect captionRect() const;

    QString m_caption;
    bool m_checked = false;
    bool m_down = false;
    std::optional<bool> m_boxOnLeft;
    QColor m_textColor;
};

}  // namespace tolvo::ui
