#pragma once

#include <QString>

#include <optional>

class CKVZSetApp;

// The values of the communication-option dialog, taken from the application
// and given back on OK, and the checks OK runs on them. No widgets.
struct CommOptions {
    QString portName;
    int baudRate = 0;
    int unitAddress = 1;
    bool useModem = false;
    bool autoConnect = false;
    QString phoneNumber = QStringLiteral("0");
    int modemResponseTime = 60;  // s
    QString hangUpCommand = QStringLiteral("ATH0");
    QString dialCommand = QStringLiteral("ATDT");
    QString modemInit = QStringLiteral("ATZ");
    int charInterval = 1000;     // ms
    int charTimeout = 5000;      // ms
    QString tcpAddress;
    int tcpResponseTimeout = 300;  // ms
    bool useTcp = false;
    bool ctsRts = false;
    bool dcd = false;
    int testCount = 1;
    // Not edited: kept from the line options and written back with them.
    int lineDelay = 50;
};

// Baud rates the dialog offers, in list order.
inline constexpr int kCommBaudRates[] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
// Unit address and relay count the dialog accepts.
inline constexpr int kMinDialogUnitAddress = 1;
inline constexpr int kMaxDialogUnitAddress = 254;
inline constexpr int kMinTestCount = 1;
inline constexpr int kMaxTestCount = 254;

// The application's values; the line options split into the two flags and
// the delay. The test count starts at 1 whatever the application holds.
CommOptions CommOptionsFromApp(const CKVZSetApp& app);
// Takes the values back into the application and rebuilds the line options
// with the kept delay; the test count only in production mode.
void StoreCommOptions(CKVZSetApp& app, const CommOptions& options);

// A dotted address of four decimal fields 0 to 255, optionally followed by
// ":port" (1 to 65535). Blanks around the whole text are ignored.
bool IsValidTcpAddress(const QString& text);

// Why OK is refused, or nothing: unit address and test count out of range,
// or a TCP address that is not an address (an empty one is accepted while
// TCP/IP is off).
std::optional<QString> CheckCommOptions(const CommOptions& options);
// The refusal of a bad TCP address.
QString BadTcpAddressText(const QString& text);
