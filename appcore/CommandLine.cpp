/*
 * Turns the program's arguments, and the INI file they may name, into start-up state.
 * ParseCommandLine sorts each argument into flag or plain text and hands it to ParseParam, which
 * sets a switch or keeps the document name. CommandLineDocumentPath makes a full path of such a
 * name. ReadSettingIni writes the values found in an INI file over the application's line and link
 * settings; the form without a path needs m_autoRun.m_strIniFile to be set beforehand.
 */
#include "appcore/CommandLine.h"

#include "appcore/KVZSetApp.h"
#include "common/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

void CMyCommandLineInfo::ParseParam(const QString& param, bool isFlag, bool isLast)
{
    Q_UNUSED(isLast);
    if (isFlag) {
        // Flags are compared whole and by case, so "asup" does not also switch on the download
        // that "a" stands for, and "A" has no effect.
        if (param == QLatin1String("a"))
            m_switches.m_bAutoDownload = true;
        else if (param == QLatin1String("asup"))
            m_switches.m_bAutoUpload = true;
        else if (param == QLatin1String("aevt"))
            m_switches.m_bAutoEvent = true;
        else if (param == QLatin1String("awav"))
            m_switches.m_bAutoWaveform = true;
        else if (param.endsWith(QLatin1String("ini"), Qt::CaseSensitive)) {
            // Read from the program folder only: a bare file name.
            if (param.contains(u'/') || param.contains(u'\\') || param == QLatin1String("ini"))
                m_strRefusedIni = param;
            else
                m_switches.m_strIniFile = param;
        } else if (param == QLatin1String("NOT_BT_OK"))
            m_switches.m_bShowMessageBoxes = false;
        else if (param == QLatin1String("KVZSet"))
            m_switches.m_bImportManagerSettings = true;
        else if (param == QLatin1String("Connect"))
            m_switches.m_bConnectAtStart = true;
        // Unknown flags end here too, so they are not mistaken for the document name.
        return;
    }
    // The first plain argument that is not empty stays; later ones are ignored.
    if (m_strFileName.isEmpty())
        m_strFileName = param;
}

void CMyCommandLineInfo::ParseCommandLine(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const bool isLast = i + 1 == arguments.size();
        const bool dashFlag = arg.size() > 1 && arg.front() == u'-';
        // A slash also starts an absolute path, so a second slash decides: "/a" is a flag,
        // "/home/a" a file name. A lone "-" or "/" is plain text because of the size check.
        const bool slashFlag = arg.size() > 1 && arg.front() == u'/' && !arg.mid(1).contains(u'/');
        if (dashFlag || slashFlag)
            ParseParam(arg.mid(1), true, isLast);
        else
            ParseParam(arg, false, isLast);
    }
}

QString CommandLineDocumentPath(const QString& name, bool autoDownload, const QString& programFolder)
{
    QString n = name;
    if (n.startsWith(u'"'))
        n.remove(0, 1);
    // Cut before the closing quote is looked for, so only a quote within the first 259 characters
    // counts. A name given as "a b" -x, with its quotes, loses the first quote above and
    // everything from the last one below, leaving a b.
    n.truncate(259);
    const qsizetype quote = n.lastIndexOf(u'"');
    if (quote >= 0)
        n.truncate(quote);
    if (QFileInfo(n).isAbsolute())
        return QDir::cleanPath(n);
    if (autoDownload)
        return QDir(programFolder).filePath(n);
    // Without automatic download a relative name is resolved against the current directory, not
    // the program folder.
    return QFileInfo(n).absoluteFilePath();
}

void CKVZSetApp::ReadSettingIni(const QString& path)
{
    const IniFile ini(path);
    // A missing file, section or key leaves the value as it was.
    const auto text = [&](const char* section, const char* key, QString& field) {
        // A key that is present but empty clears the field, unlike in number below, where an empty
        // value counts as missing.
        if (ini.contains(QLatin1String(section), QLatin1String(key)))
            field = ini.getString(QLatin1String(section), QLatin1String(key)).left(259);
    };
    const auto number = [&](const char* section, const char* key, auto& field) {
        if (!ini.getString(QLatin1String(section), QLatin1String(key)).isEmpty())
            field = ini.getInt(QLatin1String(section), QLatin1String(key), 0);
    };
    const auto flag = [&](const char* section, const char* key, bool& field) {
        // Starts from the present value, so a missing key gives the same flag back; any number but
        // 0 sets it.
        int n = field;
        number(section, key, n);
        field = n != 0;
    };

    LineSettings& line = Line();
    QString port;
    text("Serial", "PortNum", port);
    // PortNum holds just the number, so 3 becomes "COM3", while a device path is taken as it is.
    if (!port.isEmpty())
        line.m_strPortName = port.startsWith(u'/') ? port : QStringLiteral("COM") + port;
    number("Serial", "BPS", line.m_nBaudRate);
    int unit = m_link.m_nUnitAddress;
    number("Serial", "Address", unit);
    m_link.m_nUnitAddress = unit;
    flag("TCPIP", "Use", line.m_bUseTcp);
    text("TCPIP", "IP", line.m_strTcpAddress);
    flag("Modem", "Use", line.m_bUseModem);
    text("Modem", "PhoneNum", line.m_strPhoneNumber);
    number("Modem", "ResponseTime", line.m_nModemResponseTime);
    text("Modem", "ModemInit", line.m_strModemInit);
    text("Modem", "DialCommand", line.m_strDialCommand);
}

void CKVZSetApp::ReadSettingIni()
{
    ReadSettingIni(QDir(QCoreApplication::applicationDirPath()).filePath(m_autoRun.m_strIniFile));
}
