// libFuzzer entry: the prepared-report reader must refuse or accept any bytes
// cleanly, and what it accepts must encode to the very same bytes.
#include <cstdint>
#include <cstdlib>

#include "prepared_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tolvo::report;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    PreparedReport report;
    QString error;
    if (!DecodePreparedReport(bytes, &report, &error)) {
        if (error.isEmpty()) std::abort();  // a refusal always says why
        return 0;
    }
    QByteArray again;
    PreparedReport back;
    if (!EncodePreparedReport(report, &again, &error) ||
        !DecodePreparedReport(again, &back, &error) || !(back == report) || again != bytes)
        std::abort();
    return 0;
}
