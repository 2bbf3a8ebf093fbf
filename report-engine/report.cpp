/*
 * Builds a single prepared page from a loaded template and the report's named values, and drives
 * the windows that show it. coverStates runs the template's cover rules against those values.
 * layOut turns each template object into a prepared item, expanding texts, applying cover
 * visibility and sizing auto-width cells, then blanks texts hidden under shown covers. ShowReport
 * appends each new page to prepared_ unless AskDialogPage with clearLast emptied it first.
 * Handlers set on a report take precedence over the process-wide defaults.
 */
#include "report.h"

#include <QHash>

#include <algorithm>
#include <cctype>

namespace tolvo::report {

namespace {

// Each byte goes through std::tolower separately, so "Total" and "TOTAL" give the same key. The
// unsigned char cast keeps bytes above 127 from reaching tolower as negative values.
std::string Key(std::string_view name)
{
    std::string k(name);
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

// A failed load ends the process through qFatal, so the constructor never stores a null template
// and every member can dereference template_ without a check.
std::shared_ptr<const ReportTemplate> Load(const QString& path)
{
    QString error;
    auto t = LoadTemplate(path, &error);
    if (!t) qFatal("%s", qUtf8Printable(error));
    return t;
}

constexpr double kInsetX = 2.0;  // as drawn: the auto width holds the text and both insets

// A cell under a visible cover is not drawn at all: covering its text would
// still leave it in a PDF's text layer, and a tall letter could poke out of
// the cover. Its fill and frame stay; the cover still paints over them.
void DropCoveredTexts(PreparedPage& page, const std::vector<std::pair<QString, bool>>& covers)
{
    // Only a visible, opaque picture counts as a cover, and only if `covers` names it
    // (case-insensitively) with true.
    auto shownCover = [&](const PreparedItem& it) {
        return it.kind == PreparedItem::Kind::Picture && it.visible && !it.transparent &&
               std::any_of(covers.begin(), covers.end(), [&](const auto& c) {
                   return c.second && c.first.compare(it.name, Qt::CaseInsensitive) == 0;
               });
    };
    // Only items listed before the cover are cleared, since later items are drawn over it. A text
    // counts as covered when its centre lies in the cover: a cell at (10,10,20,10) has centre
    // (20,15), so a cover at (0,0,25,25) clears it even though the cell sticks out 5 units on the
    // right.
    for (qsizetype c = 0; c < page.items.size(); ++c) {
        if (!shownCover(page.items[c])) continue;
        const QRectF cover = page.items[c].rect;
        for (qsizetype i = 0; i < c; ++i) {
            PreparedItem& cell = page.items[i];
            if (cell.kind == PreparedItem::Kind::Text && cover.contains(cell.rect.center()))
                cell.text.clear();
        }
    }
}

}  // namespace

Report::Report(const QString& templatePath) : template_(Load(templatePath))
{
    // Seeds every declared name with an empty string, so lookup finds it before any
    // declareVariable.
    for (const QString& name : template_->declaredVariables)
        declared_.emplace_back(name.toStdString(), std::string());
}

Report::~Report() = default;

void Report::setValue(std::string_view name, const Value& value)
{
    values_.insert_or_assign(Key(name), value);
}

std::optional<Value> Report::value(std::string_view name) const
{
    if (auto it = values_.find(Key(name)); it != values_.end()) return it->second;
    return std::nullopt;
}

void Report::clearDeclaredVariables() { declared_.clear(); }

void Report::declareVariable(std::string_view name, const Value& value)
{
    const std::string key = Key(name);
    // Names compare through Key, so an existing entry is updated in place and keeps its first
    // spelling and position; the list never holds two case variants of one name.
    for (auto& [n, v] : declared_)
        if (Key(n) == key) {
            v = value;
            return;
        }
    declared_.emplace_back(std::string(name), value);
}

std::vector<std::string> Report::declaredVariables() const
{
    std::vector<std::string> names;
    for (const auto& entry : declared_) names.push_back(entry.first);
    return names;
}

std::optional<Value> Report::lookup(std::string_view name) const
{
    // A value set with setValue wins over a declared variable of the same name.
    if (auto v = value(name)) return v;
    const std::string key = Key(name);
    for (const auto& [n, v] : declared_)
        if (Key(n) == key) return v;
    return std::nullopt;
}

void Report::setDialogPageHandler(DialogPageHandler handler)
{
    dialogHandler_ = std::move(handler);
}

void Report::setPreviewHandler(PreviewHandler handler) { previewHandler_ = std::move(handler); }

void Report::setNumberSettings(const NumberSettings& ns) { numberSettings_ = ns; }

NumberSettings Report::numberSettings() const
{
    return numberSettings_ ? *numberSettings_ : SystemNumberSettings();
}

std::vector<std::pair<QString, bool>> Report::coverStates() const
{
    // Every showing starts from the stored template; the script then sets each
    // cover it names.
    std::vector<std::pair<QString, bool>> states;
    const NumberSettings ns = numberSettings();
    const ValueLookup values = [this](std::string_view name) { return lookup(name); };
    // Rules run in template order, and a later rule naming the same object overwrites the earlier
    // result. For example, if rule 1 holds for "Logo" and rule 2, which does not hold, names
    // "logo", the single entry ends false and keeps the spelling "Logo".
    for (const CoverRule& rule : template_->script) {
        const bool holds = rule.condition.evaluate(values, ns);
        for (const QString& name : rule.show) {
            auto it = std::find_if(states.begin(), states.end(), [&](const auto& s) {
                return s.first.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it != states.end())
                it->second = holds;
            else
                states.emplace_back(name, holds);
        }
    }
    return states;
}

PreparedReport Report::layOut(const std::vector<std::pair<QString, bool>>& covers,
                              const DialogAnswers& answers) const
{
    const ReportTemplate& t = *template_;
    const NumberSettings ns = numberSettings();

    // A reference ending in ".text" on a template with a dialog page is first matched against the
    // controls. "combobox1.text" loses five characters and leaves "combobox1"; month and year
    // roles give the answers, other controls their stored text. An unmatched control or any other
    // reference falls back to lookup with the whole reference.
    const ReferenceLookup refs = [&](QStringView ref) -> std::optional<Value> {
        // "[control.text]" reads a control of the dialog page as it was when OK was pressed.
        if (ref.endsWith(QLatin1String(".text"), Qt::CaseInsensitive) && t.hasDialog) {
            const QStringView control = ref.chopped(5);
            for (const DialogControl& c : t.dialog.controls) {
                if (c.name.compare(control, Qt::CaseInsensitive) != 0) continue;
                switch (c.role) {
                case DialogControl::Role::Month:
                    return answers.month.toStdString();
                case DialogControl::Role::Year:
                    return answers.year.toStdString();
                case DialogControl::Role::None:
                    return c.text.toStdString();
                }
            }
        }
        return lookup(ref.toString().toStdString());
    };

    PreparedPage page;
    page.paperWidthMm = t.paperWidthMm;
    page.paperHeightMm = t.paperHeightMm;
    page.marginLeftMm = t.marginLeftMm;
    page.marginTopMm = t.marginTopMm;
    page.marginRightMm = t.marginRightMm;
    page.marginBottomMm = t.marginBottomMm;
    const QRectF printable(0, 0, page.widthUnits(), page.heightUnits());
    page.items.reserve(t.objects.size() + 2);

    // The background is pushed first so every other item is drawn over it, stretched over the
    // printable area.
    if (!t.background.isEmpty()) {
        PreparedItem bg;
        bg.kind = PreparedItem::Kind::Picture;
        bg.name = t.pageName + QLatin1String(".Background");
        bg.rect = printable;
        bg.image = t.background;
        bg.mode = PictureMode::Stretch;
        page.items.push_back(bg);
    }
    if (t.pageFrame) {
        PreparedItem frame;
        frame.name = t.pageName + QLatin1String(".Frame");
        frame.rect = printable;
        frame.frame = true;
        page.items.push_back(frame);
    }

    for (const TemplateObject& o : t.objects) {
        PreparedItem it;
        it.name = o.name;
        it.rect = o.rect;
        if (o.type == TemplateObject::Type::Picture) {
            it.kind = PreparedItem::Kind::Picture;
            it.image = o.image;
            it.transparent = o.transparent;
            it.mode = PictureMode::OwnSize;
            it.visible = o.visible;
            // The template's visibility is overridden by every cover entry with the same name; the
            // last match wins.
            for (const auto& [name, visible] : covers)
                if (name.compare(o.name, Qt::CaseInsensitive) == 0) it.visible = visible;
        } else {
            it.kind = PreparedItem::Kind::Text;
            it.text = ExpandText(o.text, o.format, refs, ns);
            it.fontFamily = o.font.family;
            it.fontSize = o.font.size;
            it.bold = o.font.bold;
            it.textColor = o.font.color;
            it.hasFill = o.hasFill;
            it.fillColor = o.fill;
            it.frame = o.frame;
            it.halign = o.halign;
            it.valign = o.valign;
            it.rtl = o.rtl;
            // The cell keeps its right edge at autoWidthRight and grows leftward. A text 40 units
            // wide gives w = 44 and a left edge at autoWidthRight − 44. Wrapping is turned off
            // because the width was measured for one line.
            if (o.autoWidth) {
                const double w = TextWidthUnits(it.text, it.fontFamily, it.fontSize, it.bold,
                                                it.italic, it.rtl) +
                                 2 * kInsetX;
                it.rect = QRectF(o.autoWidthRight - w, o.rect.top(), w, o.rect.height());
                it.wordWrap = false;
            }
        }
        page.items.push_back(std::move(it));
    }
    // This runs only after every rect is final, because auto-width cells moved above.
    DropCoveredTexts(page, covers);

    PreparedReport report;
    const auto expand = [&](const QString& text) {
        return ExpandText(text, DisplayFormat::None, refs, ns).simplified();
    };
    QStringList title;
    for (const QString& part : t.titleParts)
        if (const QString s = expand(part); !s.isEmpty()) title << s;
    report.title = title.isEmpty() ? t.title : title.join(QLatin1String(" - "));
    report.author = expand(t.author);
    report.subject = expand(t.subject);
    report.keywords = expand(t.keywords);
    report.language = t.language;
    report.pages.push_back(std::move(page));
    return report;
}

PreparedReport Report::prepare(const DialogAnswers& answers) const
{
    return layOut(coverStates(), answers);
}

namespace {
// A function-local static gives one default per process, created on first use, so
// SetDefaultReportWindows works before any Report exists.
Report::DialogPageHandler& DefaultDialogPage()
{
    static Report::DialogPageHandler handler;
    return handler;
}
Report::PreviewHandler& DefaultPreview()
{
    static Report::PreviewHandler handler;
    return handler;
}
}  // namespace

void SetDefaultReportWindows(Report::DialogPageHandler dialog, Report::PreviewHandler preview)
{
    DefaultDialogPage() = std::move(dialog);
    DefaultPreview() = std::move(preview);
}

bool Report::ShowReport(bool clearLast, QWidget* parent)
{
    const std::optional<DialogAnswers> answers = AskDialogPage(clearLast, parent);
    if (!answers) return false;
    ShowReport(*answers, parent);
    return true;
}

std::optional<DialogAnswers> Report::AskDialogPage(bool clearLast, QWidget* parent)
{
    // Pages are discarded before the dialog appears, so a cancelled showing with clearLast still
    // leaves prepared_ empty.
    if (clearLast) prepared_ = {};
    if (!template_->hasDialog) return DialogAnswers{};
    const DialogPageHandler& handler = dialogHandler_ ? dialogHandler_ : DefaultDialogPage();
    // With neither a handler of its own nor a default, the dialog page counts as cancelled.
    if (!handler) return std::nullopt;
    return handler(template_->dialog, parent);
}

void Report::ShowReport(const DialogAnswers& answers, QWidget* parent)
{
    PreparedReport fresh = layOut(coverStates(), answers);
    // The first showing after clearing takes the whole fresh report, including title and metadata.
    // Later showings append only pages, so the first showing's title stays.
    if (prepared_.pages.isEmpty()) {
        prepared_ = std::move(fresh);
    } else {
        prepared_.pages += fresh.pages;
    }
    const PreviewHandler& handler = previewHandler_ ? previewHandler_ : DefaultPreview();
    // The preview receives all accumulated pages, not only the new one.
    if (handler) handler(prepared_, parent);
}

}  // namespace tolvo::report
