// The explanation shown over a result label: the figures that lead to it, one
// row each, right to left (caption, value, then the formula with its operands
// left to right), inside the window's area, scrolled when longer.
#pragma once

#include <QFrame>
#include <vector>

#include "explain.h"

class QGridLayout;
class QScrollArea;

namespace tolvo::ui {

// The figures `target` is computed from, its own first operands' figures
// followed to the end, in the order they were computed; `target` last.
std::vector<const ExplainedFigure*> FiguresLeadingTo(const Explanation& why, Figure target);

class ExplanationTip : public QFrame {
    Q_OBJECT
public:
    explicit ExplanationTip(QWidget* parent);
    // Shows the rows of `target`'s chain near `globalPos`, kept inside `area` (global).
    // `source` is the label hovered: the tip stays while the mouse is on it or on the tip.
    void showFor(QWidget* source, const Explanation& why, Figure target, const QPoint& globalPos,
                 const QRect& area);
    // The rows shown: caption, value, formula, in that order for each row.
    QStringList rowTexts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* source_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* rows_ = nullptr;
    QGridLayout* grid_ = nullptr;
};

}  // namespace tolvo::ui
