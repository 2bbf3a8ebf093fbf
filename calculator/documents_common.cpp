/*
 * Shared by the document modes: it checks which document flags may go together, builds a
 * report::DocumentRequest from a checked row, and prints a document's values as JSON. PrintValues
 * passes RequestOf's request to report::IssueDocument with a JsonList as its sink, then writes the
 * collected text through WriteOutput.
 */
#include <cstdio>
#include <vector>

#include "batch.h"
#include "documents.h"
#include "pay_values.h"

namespace tolvo::calc {

namespace {

void JsonString(std::string& out, std::string_view s)
{
    out.push_back('"');
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
}

// Every set operation in order, repeats included.
class JsonList : public report::ValueSink {
public:
    void setValue(std::string_view name, const report::Value& v) override
    {
        // first_ decides whether the object opens the array or follows a comma.
        out_ += first_ ? "[\n  {\"name\": " : ",\n  {\"name\": ";
        first_ = false;
        JsonString(out_, name);
        out_ += ", \"value\": ";
        // A long long is written as a JSON number, and the string alternative as a JSON string.
        if (const auto* i = std::get_if<long long>(&v))
            out_ += std::to_string(*i);
        else
            JsonString(out_, std::get<std::string>(v));
        out_ += "}";
    }
    void clearDeclaredVariables() override {}
    // With no values set, the result is "[]\n".
    std::string finish() { return first_ ? "[]\n" : out_ + "\n]\n"; }

private:
    std::string out_;
    bool first_ = true;
};

}  // namespace

bool DocumentOptions::check(bool batch)
{
    // The checks run in order, and the first that matches sets the message: --pdf together with
    // --printer gets the first one.
    if (int(!values.empty()) + int(!pdfPath.empty()) + int(!printer.empty()) > 1)
        error = "--values, --pdf and --printer go separately";
    else if (!printer.empty() && batch)
        error = "--printer prints one employee's document";
    else if (!printer.empty() && document.empty())
        error = "--printer needs --document monthly|annual";
    else if (!values.empty() && batch)
        error = "--values lists one employee's values";
    else if (!pdfPath.empty() && document.empty())
        error = "--pdf needs --document monthly|annual";
    else if (pdfPath.empty() && printer.empty() && !document.empty())
        error = "--document goes with --pdf or --printer";
    else if (progress && (pdfPath.empty() || !batch))
        error = "--progress goes with --csv and --pdf";
    else if (!active() &&
             (!month.empty() || !year.empty() || !name.empty() || !employer.empty() || bonusGiven))
        error =
            "--month, --year, --name, --employer and --bonus go with --values, --pdf or --printer";
    else
        return true;
    return false;
}

DocumentKind KindOf(std::string_view document)
{
    // Any text other than "annual" gives the monthly slip.
    return document == "annual" ? DocumentKind::AnnualStatement : DocumentKind::MonthlySlip;
}

DocumentKind KindOf(const DocumentOptions& doc)
{
    // --values, when given, wins over --document.
    return KindOf(doc.values.empty() ? doc.document : doc.values);
}

report::DocumentRequest RequestOf(const DocumentOptions& doc, const CalcRow& row, bool rowColumns)
{
    // A row's own column where it has one, else the flag.
    auto pick = [&](const std::string& column, const std::string& flag) {
        // An empty column falls back to the flag.
        return rowColumns && !column.empty() ? column : flag;
    };
    report::DocumentRequest request;
    request.kind = KindOf(doc);
    request.name = pick(row.name, doc.name);
    request.employer = pick(row.employer, doc.employer);
    request.month = pick(row.month, doc.month);
    request.year = pick(row.year, doc.year);
    // The row's bonus counts only when its own column gave one.
    request.bonus = rowColumns && row.bonusGiven ? row.bonus : doc.bonus;
    // A paid row keeps the set it was paid under.
    request.book = row.paid ? nullptr : doc.book;
    request.paid = row.paid;
    request.today = YearMonth::current();
    // The situation starts from the row's rules, and the row's inputs then replace its own.
    request.situation = Situation(*row.rules);
    request.situation.in = row.in;
    if (row.hasMark) request.situation.setMark(row.mark);
    return request;
}

RowError ErrorOf(const report::DocumentRefusal& refusal)
{
    return {refusal.field, refusal.value, refusal.message};
}

int PrintValues(const DocumentOptions& doc, const CalcRow& row)
{
    JsonList list;
    if (auto refused =
            report::IssueDocument(list, RequestOf(doc, row, false), NumberSettings{".", ","})) {
        // A refused document writes nothing to stdout, only its message on stderr.
        std::fprintf(stderr, "tolvo-calc: %s\n", refused->message.c_str());
        return kExitBadInput;
    }
    return WriteOutput(list.finish());
}

}  // namespace tolvo::calc
