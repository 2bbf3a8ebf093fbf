// The pay-slip dialog: name, employer, job title, document choice and the
// performance-bonus box; its confirmation fills and shows the chosen report.
// It knows the window it serves only by the requests it gives.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document_request.h"

class QLineEdit;
class QComboBox;
class QPushButton;

namespace tolvo::ui {
class CheckBox;
}

namespace tolvo::report {
class Report;
}

class PaySlipDialog : public QDialog {
    Q_OBJECT
public:
    // The request for a document of the situation on view; the dialog adds its own texts.
    using RequestSource = std::function<tolvo::report::DocumentRequest()>;
    // The two documents it fills and shows.
    struct Reports {
        std::unique_ptr<tolvo::report::Report> monthlySlip, annualStatement;
    };
    PaySlipDialog(RequestSource source, Reports reports, QWidget* parent = nullptr);
    ~PaySlipDialog() override;

    // The dialog's result when the mark does not read, or the bonus is asked
    // for without a mark within the ceiling: it closes so that the user can
    // mend the mark on the main window.
    enum { MarkRejected = QDialog::Accepted + 1 };

    QLineEdit* employerBox = nullptr;  // employer
    QLineEdit* nameBox = nullptr;  // employee's name
    QLineEdit* jobTitleBox = nullptr;  // job title, disabled while shown
    tolvo::ui::CheckBox* bonusBox = nullptr;
    QComboBox* documentList = nullptr;
    QPushButton* confirmButton = nullptr;

    std::unique_ptr<tolvo::report::Report> monthlySlip;
    std::unique_ptr<tolvo::report::Report> annualStatement;

    // Another job chosen: the name asked again. Another corps menu opened: the job title too.
    // The employer, the bonus box and the document choice stay.
    void forgetEmployee();
    void forgetJob();

    void onShown();
    void onConfirmed();
    // Enter in one of the edits: swallowed, the focus moves on once it is handled.
    void onEnterTyped();

    // The source's request with the dialog's own texts and choices.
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

    RequestSource source_;
    QPixmap face_;
    QFont font_;
    std::vector<std::pair<QWidget*, QString>> styleSheets_;
    bool lookFinished_ = false;
};
