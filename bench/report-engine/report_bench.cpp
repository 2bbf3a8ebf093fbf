// Speed of the pay documents: layout, one slip to PDF, and a batch of slips
// streamed into one PDF (with the memory it takes).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "document_templates.h"
#include "fonts.h"
#include "ledger_pdf.h"
#include "prepared_io.h"
#include "report.h"

namespace {

using namespace tolvo::report;

void Fill(Report& r)
{
    const char* values[][2] = {
        {"ent", "مركز التكوين المهني"},
        {"i2", "1"},
        {"np", "بن عبد الله محمد"},
        {"a", "أستاذ التعليم المهني"},
        {"ab", " تعويض التأهيل"},
        {"ac", " تعويض الدعم المدرسي والمعالجة البيداغوجية"},
        {"ad", " تعويض الخبرة البيداغوجية"},
        {"ae", " تعويض التوثيق البيداغوجي"},
        {"idp", "4000.00"},
        {"c", "5"},
        {"aac", "الدرجة"},
        {"b", "13"},
        {"f", "(متزوج(ة"},
        {"d", "(1/3)"},
        {"sb", "36696.75"},
        {"iep", "9174.19"},
        {"iepp", "2752.26"},
        {"iept", "9174.19"},
        {"ifc", "14678.70"},
        {"iq", "7339.35"},
        {"b15", "5504.51"},
        {"brut", "85840.76"},
        {"su", "800.00"},
        {"af", "900.00"},
        {"allo", "1700.00"},
        {"ss", "7725.66"},
        {"irg", "12345.67"},
        {"mu", "00.00"},
        {"ret", "20071.33"},
        {"abss", "(0)"},
        {"abse", "00.00"},
        {"net", "64608.08"},
        {"R", "20.00"},
        {"cpr", "40"},
        {"pr", "7596.44"},
    };
    r.setValue("rr", 0LL);
    for (const auto& v : values) r.setValue(v[0], std::string(v[1]));
}

long ResidentKib()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

const DialogAnswers kAnswers{QStringLiteral("جانفي"), QStringLiteral("2024")};

void BM_PrepareSlip(benchmark::State& state)
{
    Report slip(TemplatePath(tolvo::DocumentKind::MonthlySlip));
    Fill(slip);
    for (auto _ : state) benchmark::DoNotOptimize(slip.prepare(kAnswers));
}
BENCHMARK(BM_PrepareSlip)->Unit(benchmark::kMillisecond);

void BM_SlipToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("slip.pdf"));
    Report slip(TemplatePath(tolvo::DocumentKind::MonthlySlip));
    Fill(slip);
    QString error;
    for (auto _ : state)
        if (!exportPdf(slip.prepare(kAnswers), path, &error))
            state.SkipWithError(qPrintable(error));
}
BENCHMARK(BM_SlipToPdf)->Unit(benchmark::kMillisecond);

// The memory the process has held at its peak since ResetPeak() (VmHWM).
long PeakKib()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:" && status >> value) return value;
        status.ignore(1 << 10, '\n');
    }
    return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A month's slips into one PDF: the time, the file, the memory from the tenth
// page to the last, the finishing pass's own peak over what the drawing held,
// and the whole run's peak (flat from 100 to 10,000 pages).
void BM_BatchSlipsToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("batch.pdf"));
    Report slip(TemplatePath(tolvo::DocumentKind::MonthlySlip));
    Fill(slip);
    QString error;
    long growth = 0, finishing = 0, peak = 0;
    for (auto _ : state) {
        ResetPeak();
        PdfBatchWriter writer;
        writer.open(path, &error);
        long afterFirst = 0;
        for (int i = 0; i < state.range(0); ++i) {
            slip.setValue("np", "موظف " + std::to_string(i));
            writer.addPage(slip.prepare(kAnswers).pages.front(), &error);
            if (i == 9) afterFirst = ResidentKib();
        }
        const long drawn = ResidentKib();
        growth = drawn - afterFirst;
        peak = PeakKib();
        ResetPeak();
        if (!writer.finish(&error)) state.SkipWithError(qPrintable(error));
        finishing = PeakKib() - drawn;
        peak = std::max(peak, PeakKib());
    }
    state.counters["rss_growth_kib"] = double(growth);  // from page 10 to the last
    state.counters["finish_growth_kib"] = double(finishing);
    state.counters["peak_kib"] = double(peak);
    state.counters["pdf_kib"] = double(QFile(path).size()) / 1024;
}
BENCHMARK(BM_BatchSlipsToPdf)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The month's journal of `range(0)` servants, fed a line at a time as the
// register feeds it: the time, the file, and the memory from the tenth page
// to the last (the lines stream; only the writer's page index grows).
void BM_JournalToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.pdf"));
    const std::int64_t servants = state.range(0);
    LedgerLine line{"بن عبد الله محمد", "أستاذ التكوين المهني", "موظفو التعليم", 13, 5, {}};
    line.amounts.base = tolvo::Money::cents(3669675);
    line.amounts.experience = tolvo::Money::cents(917419);
    line.amounts.gross = tolvo::Money::cents(8584076);
    line.amounts.social = tolvo::Money::cents(772566);
    line.amounts.tax = tolvo::Money::cents(1234567);
    line.amounts.family = tolvo::Money::cents(170000);
    line.amounts.net = tolvo::Money::cents(6746943);
    const LedgerFeed feed = [&](const auto& take, std::string&) {
        for (std::int64_t k = 0; k < servants; ++k)
            if (!take(line)) return false;
        return true;
    };
    long atTenth = 0, atLast = 0;
    for (auto _ : state) {
        QString error;
        const bool written = WriteLedgerPdf(path, {{2026, 1}, "مركز التكوين المهني", servants},
                                            feed, &error, [&](std::int64_t done) {
                                                if (done == 10 * std::int64_t(kLedgerRows))
                                                    atTenth = ResidentKib();
                                                atLast = ResidentKib();
                                                return true;
                                            });
        if (!written) state.SkipWithError(qPrintable(error));
    }
    state.counters["rss_growth_kib"] = double(atLast - atTenth);  // page 10 to the last
    state.counters["rss_after_kib"] = double(ResidentKib());  // once the file is finished
    state.counters["pdf_kib"] = double(QFile(path).size()) / 1024;
}
BENCHMARK(BM_JournalToPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

// The worst pages a saved report may hold (report-engine/PREPARED_FORMAT.md),
// painted as the preview paints them at zoom 1, 4 and 8: kinds 6 and 7 stack the
// most combining marks a letter may carry on one letter, or on every letter.
constexpr int kMarksPerLetter = int(kMaxPreparedMarksPerLetter);
PreparedPage WorstPage(int kind)
{
    PreparedPage page;
    auto cell = [&](const QRectF& rect, const QString& text) {
        PreparedItem it;
        it.rect = rect;
        it.text = text;
        it.frame = true;
        it.rtl = text.front().unicode() >= 0x600;
        page.items.push_back(it);
    };
    auto picture = [&](const QRectF& rect, const char* image, PictureMode mode) {
        PreparedItem it;
        it.kind = PreparedItem::Kind::Picture;
        it.rect = rect;
        it.image = QString::fromLatin1(image);
        it.mode = mode;
        page.items.push_back(it);
    };
    const QString words = QStringLiteral("wrap me ").repeated(256);  // 2048 bytes
    const QString arabic =
        QStringLiteral("كشف الأجر ").repeated(110).left(1000);  // about 1900 bytes
    const QString lines = QStringLiteral("x\n").repeated(31) + u'x';  // 32 lines
    switch (kind) {
    case 0:  // 16 cells of 2048 bytes of words, each too long for its small cell
        for (int i = 0; i < 16; ++i)
            cell(QRectF(10 + (i % 4) * 190, 10 + (i / 4) * 60, 180, 50), words);
        break;
    case 1:  // the same in Arabic
        for (int i = 0; i < 16; ++i)
            cell(QRectF(10 + (i % 4) * 190, 10 + (i / 4) * 60, 180, 50), arabic);
        break;
    case 2:  // 1000 cells of 32 bytes of words
        for (int i = 0; i < 1000; ++i)
            cell(QRectF(10 + (i % 25) * 30, 10 + (i / 25) * 27, 28, 25),
                 QStringLiteral("wrap me ").repeated(4));
        break;
    case 3:  // 500 texts of 32 lines
        for (int i = 0; i < 500; ++i)
            cell(QRectF(10 + (i % 25) * 30, 10 + (i / 25) * 50, 28, 48), lines);
        break;
    case 4:  // 32 pictures: the full-page background, stretched
        for (int i = 0; i < 32; ++i)
            picture(QRectF(0, 0, 774.8, 1103.62), ":/assets/slip_background.png",
                    PictureMode::Stretch);
        break;
    case 5:  // 32 pictures at their own size
        for (int i = 0; i < 32; ++i)
            picture(QRectF(i * 15, i * 30, 217, 36), ":/assets/caption_net.png",
                    PictureMode::OwnSize);
        break;
    case 6:  // 16 cells of one letter under as many combining marks as it may carry, 1000 pt
    case 7:  // 16 cells of 2048 bytes of such letters, 1000 pt
        for (int i = 0; i < 16; ++i) {
            const QString letter =
                QStringLiteral("\u0628") + QString(kMarksPerLetter, QChar(0x651));
            cell(QRectF(10 + (i % 4) * 190, 10 + (i / 4) * 270, 180, 260),
                 kind == 6 ? letter : letter.repeated(2048 / letter.toUtf8().size()));
            page.items.back().fontSize = 1000;
        }
        break;
    }
    return page;
}

void BM_PaintWorstAcceptedPage(benchmark::State& state)
{
    const PreparedPage page = WorstPage(int(state.range(0)));
    const double zoom = double(state.range(1));
    QImage image(int(775 * zoom), int(1104 * zoom), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(zoom, zoom);
        renderPage(p, page);
    }
}
BENCHMARK(BM_PaintWorstAcceptedPage)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {1, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontFallbacks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
