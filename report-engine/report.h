// A report: a document template with its named values, cover rules, dialog page, layout and modal preview.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "format.h"
#include "prepared.h"
#include "render.h"
#include "template.h"
#include "value_sink.h"

class QWidget;

namespace tolvo::report {

// What the dialog page returns when OK is pressed: the texts of its month list
// ("[combobox1.text]") and year field ("[edit1.text]").
struct DialogAnswers {
    QString month;
    QString year;
};

class Report final : public ValueSink {
public:
    // A template the program carries (a resource or a data file beside it): one
    // that does not load is a fault of the build, and stops the program with
    // the loader's message.
    explicit Report(const QString& templatePath);
    ~Report() override;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Named values (the script's variable table): names match without regard
    // to case; a value stays until it is set again.
    void setValue(std::string_view name, const Value& value) override;
    std::optional<Value> value(std::string_view name) const;

    // The report's own declared-variable list (empty in both templates).
    void clearDeclaredVariables() override;
    void declareVariable(std::string_view name, const Value& value);
    std::vector<std::string> declaredVariables() const;

    // Discards the earlier pages (when `clearLast`), runs the cover rules,
    // shows the dialog page modally, lays out the page and shows the modal,
    // maximised preview. False when the dialog page was cancelled: no page
    // and no preview. Needs a QApplication.
    bool ShowReport(bool clearLast, QWidget* parent = nullptr);
    // The same in two steps, for a caller that needs the answers before it sets
    // the values: the dialog page (after discarding the earlier pages when
    // `clearLast`; nullopt when cancelled, empty answers for a template without
    // a page), then the cover rules, the layout and the preview with them.
    std::optional<DialogAnswers> AskDialogPage(bool clearLast, QWidget* parent = nullptr);
    void ShowReport(const DialogAnswers& answers, QWidget* parent = nullptr);

    // The same without windows: cover rules and layout with the given answers.
    // Needs a QGuiApplication (fonts).
    PreparedReport prepare(const DialogAnswers& answers) const;

    // Pages of the last showing (empty after a cancelled one).
    const PreparedReport& preparedReport() const { return prepared_; }

    // Objects the cover rules show and hide, by name, each with whether it shows.
    std::vector<std::pair<QString, bool>> coverStates() const;

    // The windows ShowReport opens, replaceable (tests, batch tools).
    // The dialog page handler returns nullopt for cancel.
    using DialogPageHandler =
        std::function<std::optional<DialogAnswers>(const DialogPageLayout&, QWidget* parent)>;
    using PreviewHandler = std::function<void(const PreparedReport&, QWidget* parent)>;
    void setDialogPageHandler(DialogPageHandler handler);
    void setPreviewHandler(PreviewHandler handler);

    // Number settings of the display format and the script; the system's by default.
    void setNumberSettings(const NumberSettings& ns);
    NumberSettings numberSettings() const;

    const ReportTemplate& reportTemplate() const { return *template_; }
    QString name() const { return template_->name; }

private:
    std::optional<Value> lookup(std::string_view name) const;
    PreparedReport layOut(const std::vector<std::pair<QString, bool>>& covers,
                          const DialogAnswers& answers) const;

    std::shared_ptr<const ReportTemplate> template_;
    std::unordered_map<std::string, Value> values_;
    std::vector<std::pair<std::string, Value>> declared_;
    std::optional<NumberSettings> numberSettings_;
    DialogPageHandler dialogHandler_;
    PreviewHandler previewHandler_;
    PreparedReport prepared_;
};

// The windows ShowReport opens for a report without handlers of its own; the
// views give theirs once (InstallReportWindows). Without any, the dialog page
// counts as cancelled and nothing is previewed.
void SetDefaultReportWindows(Report::DialogPageHandler dialog, Report::PreviewHandler preview);

}  // namespace tolvo::report
