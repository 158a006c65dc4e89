// Opens and saves a setting file of the largest model (a four-group model
// with every optional area) over and over and prints files per second.
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "model/ProtectionElements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument, like a negative one,
    // becomes one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    ui::Hooks quiet;
    int boxes = 0;
    quiet.log = [](const QString&, bool) {};
    // Answers each message box with OK so that the run never waits for a user. The count decides
    // the exit status, and as it is captured by reference, boxes must outlive the use of the
    // hooks.
    quiet.box = [&](const QString& text, ui::Icon, ui::Buttons) {
        ++boxes;
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return int(ui::IdOk);
    };
    ui::setHooks(quiet);

    ModelContext ctx;
    ctx.m_nDeviceCode = 47;
    ctx.m_nCtSecondary = 5;
    ctx.m_strOptionCode = QStringLiteral("L0E1T2D1P0O1");
    ctx.m_strFirmwareVersion = QStringLiteral("1.3");
    // Needs the option code assigned above, and the document is built from ctx only after this
    // step.
    model::ApplyOptionCode(ctx);
    ctx.SetModelNames();
    DocumentState host;
    CKVZSetDoc doc(ctx, host);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.vxs"));
    // Creates the file that the first round opens; this save is not in the timed figures.
    if (!doc.OnSaveDocument(path))
        return 1;
    const qint64 size = QFileInfo(path).size();

    QElapsedTimer openTime;
    QElapsedTimer saveTime;
    qint64 openNs = 0;
    qint64 saveNs = 0;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < rounds; ++i) {
        openTime.start();
        if (!doc.OnOpenDocument(path))
            return 1;
        // Opening and saving are summed apart, while total spans the whole loop. With 1000 rounds,
        // 0.5 s of opening and 1.5 s of saving print 2000, 667 and about 500, the last counting
        // open-save pairs.
        openNs += openTime.nsecsElapsed();
        saveTime.start();
        if (!doc.OnSaveDocument(path))
            return 1;
        saveNs += saveTime.nsecsElapsed();
    }
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    std::printf("setting file of device code 47: %lld bytes, %d rounds of open and save\n",
                static_cast<long long>(size), rounds);
    std::printf("open:          %.0f files per second\n", rounds / (double(openNs) / 1e9));
    std::printf("save:          %.0f files per second\n", rounds / (double(saveNs) / 1e9));
    std::printf("open and save: %.0f files per second\n", rounds / seconds);
    return boxes == 0 ? 0 : 1;
}
