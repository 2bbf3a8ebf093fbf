#pragma once

#include "handler.h"

#include <QColor>
#include <QWidget>

namespace tolvo::ui {

// Graphic label: transparent label with a sunken or raised text effect (light and shadow copies of the
// text offset by 1 px). Raised: the light copy up and to the left, the shadow down and to the right;
// sunken the other way round.
class EffectLabel : public QWidget {
    Q_OBJECT
public:
    enum class Effect { None, Sunken, Raised };
    explicit EffectLabel(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& t);
    void setEffect(Effect e);
    Effect effect() const;
    void setLightColor(const QColor& c);  // e.g. red for the over-ceiling marker
    QColor lightColor() const;
    void setShadowColor(const QColor& c);
    QColor shadowColor() const;
    void setTextColor(const QColor& c);  // the palette's window text until set
    QColor textColor() const;
    void setAutoSize(
        bool on);  // resizes to its text (no room when empty), keeping its left/top; off until set
    bool autoSize() const;
    void setAlignment(
        Qt::Alignment
            a);  // where the text sits when the label is larger than it; leading, centred vertically by default

    // Raised on a mouse press (which the label takes, so it never reaches what lies below).
    Handler onMouseDown;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fit();

    QString m_text;
    Effect m_effect = Effect::None;
    QColor m_light = Qt::white;
    QColor m_shadow = QColor(128, 128, 128);
    QColor m_textColor;
    bool m_autoSize = false;
    Qt::Alignment m_alignment = Qt::AlignLeading | Qt::AlignVCenter;
};

}  // namespace tolvo::ui
