// kvzsim: the simulated relay as a program, to try KVZSet without hardware.

#include "model/ModelContext.h"
#include "sim/SimLinks.h"
#include "sim/model/SimFactory.h"
#include "sim/SimModel.h"
#include "sim/model/SimModelImage.h"
#include "sim/SimRelay.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <vector>

namespace {

// 16 << 20 is 16,777,216 bytes. Served files are held in memory whole, and one of exactly this
// size still passes the test in loadFiles.
constexpr qint64 kMaxServedFile = 16 << 20;

const char* linkName(sim::Link link)
{
    switch (link) {
    case sim::Link::Tcp: return "tcp";
    case sim::Link::Rtu: return "rtu";
    case sim::Link::Ascii: return "ascii";
    default: return "direct";
    }
}

// Installed as the relay's observer by --verbose. It writes to standard error, which keeps
// standard output to the start-up lines that tell a client where to connect.
void printRequest(const sim::Request& r)
{
    std::fprintf(stderr, "%s unit %u fn %u start %u count %u", linkName(r.link), r.unit, r.function,
                 r.start, r.count);
    // Tests whether a fault is present, not its value: NoReply is 0 and still prints "fault 0",
    // Delay prints "fault 3".
    if (r.fault)
        std::fprintf(stderr, " fault %d", int(*r.fault));
    if (r.exception)
        std::fprintf(stderr, " exception %u", r.exception);
    // A broadcast write on a serial link shows this too, although it was carried out.
    if (!r.answered)
        std::fprintf(stderr, " (no reply)");
    std::fputc('\n', stderr);
}

// Callers count on this not returning: main dereferences the parsed fault right after the check
// that calls it. std::exit does not unwind main, so its local objects are not destroyed on this
// path.
[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "kvzsim: %s\n", qPrintable(text));
    std::exit(2);
}

// Both limits are allowed values. toInt reads decimal, so "0x10" and empty text end the program
// just as 248 does for --unit.
int parseInt(const QString& text, const char* what, int lo, int hi)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    // The user's text is filled in last, so a "%2" typed in it cannot be taken for a place marker
    // by a later arg().
    if (!ok || v < lo || v > hi)
        fail(QStringLiteral("%1 must be a number from %2 to %3: \"%4\"").arg(what).arg(lo).arg(hi).arg(text));
    return v;
}

// Files of dir, served by name; names the window cannot carry are left out.
void loadFiles(sim::SimRelay& relay, const QString& dir)
{
    const QDir d(dir);
    // A missing folder would otherwise list as empty, and a mistyped path would go unnoticed.
    if (!d.exists())
        fail(QStringLiteral("no folder \"%1\"").arg(dir));
    // Takes the top level only, without subfolders or hidden files.
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        // The window's limit counts bytes, not characters: in a UTF-8 locale, 30 letters of two
        // bytes each make 60 and are refused.
        const QByteArray name = fi.fileName().toLocal8Bit();
        if (name.size() > qsizetype(sim::filewin::kNameBytes) || fi.size() > kMaxServedFile) {
            std::fprintf(stderr, "kvzsim: skipped %s (name over 40 bytes or file over 16 MiB)\n", name.constData());
            continue;
        }
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        // The relay gets a copy of the content, so later changes on disk are not seen.
        relay.putFile(name.toStdString(), CByteArray(bytes.begin(), bytes.end()));
    }
}

} // namespace

// Checks the options, builds the relay completely and only then starts the links, so that no
// client meets a half-built register image or misses a fault rule. After that the main thread just
// waits for a stop signal.
int main(int argc, char** argv)
{
    // Signals are taken by sigwait below; every thread started later inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before anything that may start a thread. A thread with these signals unblocked
    // would take the default action and end the process before the links are shut down.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvzsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated protective relay: a Modbus slave with the relay's register image, "
        "file-transfer window and fault injection.\n"
        "Prints one line per link (\"tcp 127.0.0.1:PORT\", \"rtu /dev/pts/N\", \"ascii /dev/pts/N\") "
        "and runs until interrupted.\n"
        "A serial link is the slave side of a pseudo-terminal: give its path to KVZSet as the port."));
    parser.addHelpOption();
    const QCommandLineOption linkOpt(QStringLiteral("link"),
        QStringLiteral("Link to offer: tcp, rtu or ascii; repeat or separate with commas (default tcp)."),
        QStringLiteral("kind"));
    const QCommandLineOption portOpt(QStringLiteral("port"),
        QStringLiteral("TCP port on 127.0.0.1 (default 502, which may need privileges; 0 picks a free port)."),
        QStringLiteral("n"), QStringLiteral("502"));
    const QCommandLineOption unitOpt(QStringLiteral("unit"),
        QStringLiteral("Unit address of the relay, 1 to 247 (default 1)."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption anyUnitOpt(QStringLiteral("any-unit"),
        QStringLiteral("Answer every unit address but the broadcast 0 of a serial line."));
    const QCommandLineOption modelOpt(QStringLiteral("model"),
        QStringLiteral("Device code 0 to 47 whose type string the relay reports (default 0)."),
        QStringLiteral("code"), QStringLiteral("0"));
    const QCommandLineOption optionOpt(QStringLiteral("option"),
        QStringLiteral("Option code, 12 characters (default L0E0T0D0P0O0)."), QStringLiteral("text"),
        QStringLiteral("L0E0T0D0P0O0"));
    const QCommandLineOption firmwareOpt(QStringLiteral("firmware"),
        QStringLiteral("Firmware version, 4 characters (default 2.06)."), QStringLiteral("text"),
        QStringLiteral("2.06"));
    const QCommandLineOption ctOpt(QStringLiteral("ct-secondary"),
        QStringLiteral("CT secondary word at register 2676: 0 for 1 A, otherwise 5 A (default 5)."),
        QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption filesOpt(QStringLiteral("file-dir"),
        QStringLiteral("Serve the files of this folder through the file-transfer window (read only; "
                       "uploads stay in memory)."),
        QStringLiteral("dir"));
    const QCommandLineOption faultOpt(QStringLiteral("fault"),
        QStringLiteral("Inject a fault; repeatable. KIND[:ARG][@COUNT][,fn=N][,reg=FIRST[-LAST]][,skip=N] "
                       "with KIND noreply, crc, wrong-unit, echo, delay:MS or exception:N. @COUNT limits it to "
                       "that many requests, otherwise it applies always."),
        QStringLiteral("spec"));
    const QCommandLineOption verboseOpt(QStringLiteral("verbose"),
        QStringLiteral("Print every request on standard error."));
    parser.addOptions({linkOpt, portOpt, unitOpt, anyUnitOpt, modelOpt, optionOpt, firmwareOpt, ctOpt,
                       filesOpt, faultOpt, verboseOpt});
    // Prints the help or an error for an unknown option and exits by itself in those cases.
    parser.process(app);

    bool wantTcp = false, wantRtu = false, wantAscii = false;
    QStringList links;
    // "--link tcp,rtu --link ascii" gives three entries. Empty parts are dropped, so "--link ,"
    // leaves none and falls back to tcp.
    for (const QString& v : parser.values(linkOpt))
        links += v.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (links.isEmpty())
        links << QStringLiteral("tcp");
    // The result is one flag per kind, so a link named twice is still opened once.
    for (const QString& l : links) {
        const QString k = l.trimmed().toLower();
        if (k == QLatin1String("tcp"))
            wantTcp = true;
        else if (k == QLatin1String("rtu"))
            wantRtu = true;
        else if (k == QLatin1String("ascii"))
            wantAscii = true;
        else
            fail(QStringLiteral("unknown link \"%1\" (tcp, rtu or ascii)").arg(l));
    }

    // Checked even when the link is not asked for: "--link rtu --port abc" fails. The ranges also
    // make the narrowing casts below lossless.
    const int port = parseInt(parser.value(portOpt), "--port", 0, 65535);
    const int unit = parseInt(parser.value(unitOpt), "--unit", 1, 247);
    const int code = parseInt(parser.value(modelOpt), "--model", 0, model::kDeviceCodeCount - 1);
    const int ct = parseInt(parser.value(ctOpt), "--ct-secondary", 0, 65535);

    sim::SimRelay relay{std::uint8_t(unit)};
    relay.setAnswerAnyUnit(parser.isSet(anyUnitOpt));
    // The program runs until stopped, so an unlimited log would grow with every request.
    relay.setLogLimit(1000);
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    // Latin-1 gives one byte per character, so the cut at 12 is also a cut at 12 bytes. Shorter
    // text is passed on as it is.
    id.optionCode = parser.value(optionOpt).toLatin1().left(12).toStdString();
    id.firmware = parser.value(firmwareOpt).toLatin1().left(4).toStdString();
    id.ctSecondary = std::uint16_t(ct);
    const ModelContext ctx = sim::contextOf(code, id);
    sim::setUpModelRelay(relay, ctx, id);
    // The factory side brings the record store, stamped in the current year.
    sim::addFactoryBehaviour(relay, ctx);
    // For example "delay:500@3,fn=3" holds back the replies to the first three function 3 requests
    // by 500 ms.
    for (const QString& spec : parser.values(faultOpt)) {
        const auto fault = sim::parseFault(spec.toStdString());
        if (!fault)
            fail(QStringLiteral("cannot read the fault \"%1\"").arg(spec));
        relay.addFault(*fault);
    }
    if (parser.isSet(filesOpt))
        loadFiles(relay, parser.value(filesOpt));
    if (parser.isSet(verboseOpt))
        relay.setObserver(printRequest);

    std::printf("kvzsim: unit %d, model %d (%s)\n", unit, code, id.typeString.c_str());
    // Declared after the relay, so the links are destroyed before it when main returns; they work
    // on it by reference.
    std::unique_ptr<sim::SimTcpLink> tcp;
    std::vector<std::unique_ptr<sim::SimSerialLink>> serial;
    if (wantTcp) {
        tcp = std::make_unique<sim::SimTcpLink>(relay);
        if (!tcp->start(std::uint16_t(port)))
            fail(QStringLiteral("cannot listen on %1 (ports below 1024 need privileges; try --port 0)")
                     .arg(QString::fromStdString(tcp->errorString())));
        // Asks the link for its port, because with --port 0 the number is known only once it is
        // listening.
        std::printf("tcp 127.0.0.1:%u\n", tcp->port());
    }
    // One pass per serial framing. Each wanted link gets its own pseudo-terminal, whose path can
    // be printed only after start().
    for (const auto& [want, framing, name] : {std::tuple{wantRtu, sim::SerialFraming::Rtu, "rtu"},
                                              std::tuple{wantAscii, sim::SerialFraming::Ascii, "ascii"}}) {
        if (!want)
            continue;
        auto link = std::make_unique<sim::SimSerialLink>(relay, framing);
        if (!link->start())
            fail(QString::fromStdString(link->errorString()));
        std::printf("%s %s\n", name, link->devicePath().c_str());
        // Keeps the link alive until main returns; otherwise it would end with this pass of the
        // loop.
        serial.push_back(std::move(link));
    }
    // Output to a pipe is buffered, and the program now blocks: without the flush, a script
    // waiting for the port or device path would get nothing.
    std::fflush(stdout);

    int sig = 0;
    // A signal that came during set-up has stayed pending because of the mask, and is taken here
    // at once.
    sigwait(&stopSignals, &sig);
    return 0;
}
