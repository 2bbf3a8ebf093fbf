// The dialog page of a report (`DialogPage1`): month and year, or year alone.
#pragma once

#include <QDialog>
#include <optional>

#include "template.h"

class QComboBox;
class QLineEdit;

namespace tolvo::report {

struct DialogAnswers;

class DialogPageWindow : public QDialog {
    Q_OBJECT
public:
    explicit DialogPageWindow(const DialogPageLayout& page, QWidget* parent = nullptr);

    // The texts of the month list and the year field as they are now.
    QString monthText() const;
    QString yearText() const;

private:
    QComboBox* month_ = nullptr;
    QLineEdit* year_ = nullptr;
};

// The dialog page, modal: its answers, or nullopt when it is cancelled.
std::optional<DialogAnswers> RunDialogPage(const DialogPageLayout& page, QWidget* parent);

}  // namespace tolvo::report
