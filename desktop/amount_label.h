// The result labels of the main window. Their text is "ج.د " and an amount in
// the pattern "### #00.00"; drawn as is, the bidirectional algorithm would take
// the digit groups for separate numbers and show them in right-to-left order.
// These labels draw the blank between two digits as a no-break space, which
// keeps the amount whole, while text() stays exactly what was set.
#pragma once

#include "controls/controls.h"

namespace tolvo::ui {

class AmountLabel : public EffectLabel {
    Q_OBJECT
public:
    explicit AmountLabel(Qt::Alignment alignment, QWidget* parent = nullptr);

    // The text as drawn.
    static QString DisplayText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Alignment alignment_;
};

}  // namespace tolvo::ui
