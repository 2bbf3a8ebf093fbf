// The pay-slip dialog: name, employer, job title, document choice and the
// performance-bonus box; its confirmation fills and shows the chosen report.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <utility>
#include <vector>

#include "document_request.h"

class QLineEdit;
class QComboBox;
class QPushButton;

namespace tolvo::ui {
class ElCheckBox;
}

class TForm1;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(TForm1* owner, QWidget* parent = nullptr);

    // The dialog's result when the mark does not read, or the bonus is asked
    // for without a mark within the ceiling: it closes so that the user can
    // mend the mark on the main window.
    enum { MarkRejected = QDialog::Accepted + 1 };

    QLineEdit* Edit3 = nullptr;  // employer
    QLineEdit* Edit1 = nullptr;  // employee's name
    QLineEdit* Edit2 = nullptr;  // job title, disabled while shown
    tolvo::ui::ElCheckBox* ElCheckBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* CnButton1 = nullptr;

    void FormShow();
    void CnButton1Click();
    // Enter in one of the edits: swallowed, the focus moves on once it is handled.
    void Edit1KeyPress();

    // The main window's request with the dialog's own texts and choices.
    tolvo::report::DocumentRequest Request() const;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The dialog's own font and style sheets, which it takes after start-up
    // (see the constructor).
    void FinishLook();
    // Tells why no document is issued; a mark to mend sends the user back to it.
    void Refuse(const tolvo::report::DocumentRefusal& refusal);

    TForm1* owner_;
    QPixmap face_;
    QFont font_;
    std::vector<std::pair<QWidget*, QString>> styleSheets_;
    bool lookFinished_ = false;
};
