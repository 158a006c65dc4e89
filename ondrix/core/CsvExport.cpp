/*
 * Turns the shown record into CSV text and saves it. ExportCsv refuses what it cannot export
 * before it opens the file, then fills, writes and empties one string per block of samples, so the
 * text in memory stays bounded however long the record is. The commit comes last, and a failed
 * write returns before it. WithDefaultExtension stands apart and works on the path alone.
 */
#include "ondrix/core/CsvExport.h"

#include "common/SafeSave.h"
#include "common/UserMessages.h"
#include "ondrix/core/OndrixDocData.h"
#include "ondrix/eval/CsvWriter.h"

#include <QFileInfo>

#include <algorithm>

namespace ondrix {

namespace {

constexpr size_t CsvChunkSamples = 65536;

} // namespace

QString WithDefaultExtension(const QString& path, const QString& extension)
{
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name == u"." || name == u"..")
        return path;  // a folder, not a file name
    // With "csv", both "trend" and "trend." become "trend.csv", while "trend.txt" stays. A dot in
    // a folder name does not count.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return path + u'.' + extension;
    if (dot == name.size() - 1)
        return path + extension;
    return path;
}

bool ExportCsv(const COndrixDocData& doc, const QString& path)
{
    const CCOMTRADE& rec = doc.record().m_comtrade;
    auto fail = [&](const QString& why) {
        ui::messageBox(QStringLiteral("The CSV file %1 was not written: %2").arg(path, why), ui::Icon::Warning);
        return false;
    };
    if (!doc.m_bRecordShown)
        return fail(QStringLiteral("no record is open."));
    if (rec.m_dataType != CCOMTRADE::DataType::Binary && rec.m_dataType != CCOMTRADE::DataType::Ascii)
        return fail(QStringLiteral("the record's data file type \"%1\" has no values to export.")
                        .arg(comtradeText(rec.ft)));
    // A full disk or a device in place of the file keeps what was there.
    SafeFile file(path);
    if (!file.open())
        return fail(file.errorString());
    std::vector<std::string> names;
    for (const ACHCFG& c : rec.achcfg)
        names.push_back(c.ch_id);
    std::string text = csv::Header(names);
    const size_t N = rec.data.size();
    const std::span<const std::int32_t> stamps(rec.data.timestamp.data(), rec.data.timestamp.size());
    // Just one of these lists is filled, by data type. The spans point into the sample store, so
    // no values are copied.
    std::vector<std::span<const std::int16_t>> raw;
    std::vector<std::span<const double>> values;
    for (int c = 0; c < rec.nA; ++c) {
        if (rec.m_dataType == CCOMTRADE::DataType::Binary)
            raw.push_back(rec.data.rawChannel(c));
        else
            values.push_back(rec.data.valueChannel(c));
    }
    // With 70000 samples the blocks are 0 to 65536 and 65536 to 70000. The test sits at the end so
    // that an empty record still gets its header line written.
    for (size_t from = 0;; from += CsvChunkSamples) {
        const size_t to = std::min(N, from + CsvChunkSamples);
        if (from < to) {
            if (rec.m_dataType == CCOMTRADE::DataType::Binary)
                csv::AppendRows(text, from, to, stamps, raw);
            else
                csv::AppendRows(text, from, to, stamps, values);
        }
        if (!file.write(text.data(), qint64(text.size())))
            return fail(file.errorString());
        text.clear();
        if (to >= N)
            break;
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace ondrix
