#include "register_cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "arrears.h"
#include "batch.h"
#include "document_request.h"
#include "month.h"
#include "paid_ledger.h"
#include "register.h"
#include "safe_file.h"
#include "staff_csv.h"
#include "system_io.h"

namespace tolvo::calc {

namespace {

int Fail(int status, const std::string& message)
{
    const std::string line = "tolvo-calc: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return status;
}

// Writes `text` to `path` whole or not at all; "-" is standard output.
int WriteFile(const std::string& path, const std::string& text)
{
    if (path == "-") return WriteOutput(text);
    std::string why;
    if (files::WriteWholeFile(path, text, why)) return 0;
    return Fail(kExitFailure, Escaped(why));  // names the file and the cause
}

// The status of a failed register call: 1 when the file failed it (damaged,
// full, in use, unreadable), 2 when what was asked of it was refused.
int Status(const office::Register& reg)
{
    return reg.failure() == office::Register::Failure::Request ? kExitBadInput : kExitFailure;
}

// A failure of the register's file names the register; one of a CSV names it.
int FailOn(const office::Register& reg, const std::string& error)
{
    if (reg.failure() == office::Register::Failure::File)
        return Fail(kExitFailure, Escaped(reg.path()) + ": " + Escaped(error));
    return Fail(Status(reg), Escaped(error));
}

// Reads a CSV given to the register (the staff, the month's absences) with
// `read`; refused lines are listed, one a line, and nothing is stored.
template <class Read>
int ReadCsvInto(office::Register& reg, const std::string& path, const char* nothing, Read read)
{
    const bool fromStdin = path == "-";
    std::FILE* in = fromStdin ? stdin : OpenFile(path, "rb");
    if (!in)
        return Fail(kExitFailure, "cannot open " + Escaped(path) + ": " + std::strerror(errno));
    const std::string source = fromStdin ? "standard input" : path;
    std::vector<office::RefusedLine> refused;
    std::string error;
    const bool ok = read(in, refused, error, source);
    if (!fromStdin) std::fclose(in);
    if (ok) return 0;
    if (!error.empty()) return FailOn(reg, error);
    for (const office::RefusedLine& r : refused)
        Fail(0, Escaped(path) + ": line " + std::to_string(r.line) + ": column " + r.error.column +
                    ": value " + Quoted(r.error.value) + ": " + r.error.message);
    return Fail(kExitBadInput, std::string(nothing) + " (" + std::to_string(refused.size()) +
                                   (refused.size() == 1 ? " line" : " lines") + " refused)");
}

int Import(office::Register& reg, const CommandLine& cl)
{
    return ReadCsvInto(reg, cl.reg.importPath, "nothing imported",
                       [&](std::FILE* in, auto& refused, std::string& error, const auto& source) {
                           return office::ImportStaffCsv(reg, in, refused, error, cl.delimiter,
                                                         source);
                       });
}

// Every page of the run into one PDF, through the batch documents' sink.
int RunPdf(const office::MonthRun& run, const RowSink& sink)
{
    if (!sink.begin()) return kExitFailure;
    const std::string month(report::kMonthNames[std::size_t(run.month.month - 1)]);
    const std::string year = std::to_string(run.month.year);
    for (const office::RunLine& line : run.lines) {
        CalcRow row = line.row;
        row.month = month;
        row.year = year;
        if (run.closed) row.paid = &line.state;
        if (!sink.row(line.state, row)) {
            // A servant whose document cannot be issued is named; nothing is left.
            const RowSink::FailedRow* f = sink.failedRow();
            if (!f) return kExitFailure;
            return Fail(kExitBadInput, "servant '" + Escaped(line.name) + "': column " +
                                           f->error.column + ": value '" + Escaped(f->error.value) +
                                           "': " + f->error.message);
        }
    }
    return sink.end() ? 0 : kExitFailure;
}

int Run(office::Register& reg, const CommandLine& cl, const RowSink* pdf)
{
    std::string error;
    const YearMonth month = cl.reg.run;
    if (!cl.reg.absencesPath.empty())
        if (const int rc = ReadCsvInto(
                reg, cl.reg.absencesPath, "no absences stored",
                [&](std::FILE* in, auto& refused, std::string& error, const auto& source) {
                    return office::ImportAbsences(reg, month, in, refused, error, source);
                }))
            return rc;
    if (cl.reg.close && !office::CloseMonth(reg, month, error)) return FailOn(reg, error);
    office::MonthRun run;
    if (!office::RunMonth(reg, month, run, error)) return FailOn(reg, error);
    for (const office::RunLine& l : run.lines)
        if (!l.error.empty())
            return Fail(kExitBadInput, "servant '" + Escaped(l.name) + "': " + l.error);
    if (pdf) return RunPdf(run, *pdf);
    return WriteOutput(office::RunCsv(run));
}

// Runs `read` (a register call giving lines to a take) as a document's feed,
// remembering whether it was the register that failed rather than the take.
template <class Read>
auto FeedOf(const Read& read, bool& registerFailed)
{
    return [&read, &registerFailed](const auto& take, std::string& error) {
        bool took = true;
        const bool ok = read(
            [&](const auto& item) {
                took = take(item);
                return took;
            },
            error);
        registerFailed = !ok && took;
        return ok;
    };
}

// A document the PDF writer refused: the register's failure names the register.
int PdfFailed(const office::Register& reg, bool registerFailed, const std::string& error)
{
    if (registerFailed) return FailOn(reg, error);
    return Fail(kExitFailure, error);
}

int Journal(office::Register& reg, const CommandLine& cl)
{
    const YearMonth month = cl.reg.journal;
    std::string error;
    report::LedgerHeading heading;
    if (!office::JournalHeading(reg, month, heading, error)) return FailOn(reg, error);
    auto read = [&](const auto& take, std::string& e) {
        return office::Journal(reg, month, take, e);
    };
    if (!cl.doc.pdfPath.empty()) {
        bool registerFailed = false;
        if (!JournalPdf(cl.doc, heading, FeedOf(read, registerFailed), error))
            return PdfFailed(reg, registerFailed, error);
        return 0;
    }
    std::string csv = office::JournalCsvHeader();
    if (!read(
            [&](const report::LedgerLine& line) {
                office::AppendJournalCsv(csv, line);
                return true;
            },
            error))
        return FailOn(reg, error);
    return WriteOutput(csv);
}

int Withholdings(office::Register& reg, const CommandLine& cl)
{
    std::string error;
    report::Withholdings w;
    if (!office::MonthWithholdings(reg, cl.reg.withholdings, w, error)) return FailOn(reg, error);
    if (cl.doc.pdfPath.empty()) return WriteOutput(office::WithholdingsCsv(w));
    if (!WithholdingsPdf(cl.doc, w, error)) return Fail(kExitFailure, error);
    return 0;
}

int YearTotals(office::Register& reg, const CommandLine& cl)
{
    const int year = cl.reg.yearTotals;
    std::string error;
    report::ClosedMonths closed;
    if (!office::ClosedInYear(reg, year, closed, error)) return FailOn(reg, error);
    auto read = [&](const auto& take, std::string& e) {
        return office::ServantYears(reg, year, take, e);
    };
    if (!cl.doc.pdfPath.empty()) {
        bool registerFailed = false;
        if (!YearPdf(cl.doc, closed, FeedOf(read, registerFailed), error))
            return PdfFailed(reg, registerFailed, error);
        return 0;
    }
    std::string csv = office::YearCsvHeader();
    if (!read(
            [&](const report::ServantYear& s) {
                office::AppendYearCsv(csv, s);
                return true;
            },
            error))
        return FailOn(reg, error);
    // The CSV lists the months paid: those not closed are named beside it.
    if (const std::string missing = report::MissingMonthsText(year, closed); !missing.empty())
        Fail(0, "months of " + std::to_string(year) + " not closed: " + missing);
    return WriteOutput(csv);
}

}  // namespace

int RunRegister(CommandLine& cl)
{
    // A build that draws no documents hands the whole run over before anything is written.
    std::unique_ptr<RowSink> pdf;
    if (!cl.doc.pdfPath.empty()) {
        std::string error;
        pdf = MakeBatchSink(cl.doc, error);
        if (!pdf) return Fail(kExitFailure, error);
    }
    std::string error;
    // Only an import makes a register: a mistyped path elsewhere is a missing file.
    const bool importing = !cl.reg.importPath.empty();
    auto reg = office::Register::Open(cl.reg.path, error,
                                      importing ? office::Register::IfMissing::Create
                                                : office::Register::IfMissing::Refuse);
    if (!reg) return Fail(kExitFailure, Escaped(error));
    reg->setRules(cl.rules.book);
    if (importing) return Import(*reg, cl);
    if (!cl.reg.exportPath.empty()) {
        std::string csv;
        if (!office::ExportStaffCsv(*reg, csv, error)) return FailOn(*reg, error);
        return WriteFile(cl.reg.exportPath, csv);
    }
    if (cl.reg.haveRun) return Run(*reg, cl, pdf.get());
    if (cl.reg.haveJournal) return Journal(*reg, cl);
    if (cl.reg.haveWithholdings) return Withholdings(*reg, cl);
    if (cl.reg.haveYearTotals) return YearTotals(*reg, cl);
    std::vector<office::ArrearsLine> lines;
    if (!office::Arrears(*reg, lines, error)) return FailOn(*reg, error);
    if (pdf) return ArrearsPdf(cl.doc, office::ArrearsStatements(lines));
    return WriteOutput(office::ArrearsCsv(lines));
}

}  // namespace tolvo::calc
