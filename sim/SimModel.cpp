/*
 * Prepares a relay's register image and turns fault descriptions into rules. The identity and
 * command registers are mapped here directly, while the rest of a model comes from a process-wide
 * filler that other code installs beforehand. Installing and fetching that filler share one mutex.
 * The fault parser stands apart from this: it touches no shared state and gives either a complete
 * rule or nothing.
 */
#include "sim/SimModel.h"

#include <charconv>
#include <mutex>

namespace sim {

void setIdentity(SimImage& image, const Identity& id)
{
    image.define(kTypeRegister, 12, Access::ReadOnly);
    // The define before this call maps the registers, which setText alone would not do. Text
    // longer than the range is cut, and shorter text is padded.
    image.setText(kTypeRegister, 12, id.typeString.c_str(), '_');
    image.define(kOptionRegister, 12, Access::ReadOnly);
    image.setText(kOptionRegister, 12, id.optionCode.c_str(), ' ');
    image.define(kFirmwareRegister, 4, Access::ReadOnly);
    image.setText(kFirmwareRegister, 4, id.firmware.c_str(), '\0');
    image.define(kCtSecondaryRegister, 1, Access::ReadOnly, id.ctSecondary);
}

void defineCommandRegisters(SimImage& image)
{
    image.define(kFirstCommandRegister, kLastCommandRegister - kFirstCommandRegister + 1, Access::ReadWrite);
    image.define(kModifiedMaskHigh, 2, Access::ReadWrite);
}

namespace {

// The mutex and the filler are function-local statics, so they are built on first use and can be
// used even while other static objects are being initialised.
std::mutex& fillerMutex()
{
    static std::mutex m;
    return m;
}

ModelImageFiller& filler()
{
    static ModelImageFiller f;
    return f;
}

// Accepts the text only when all of it is a number that fits T: "12x", an empty string and an
// out-of-range value are refused.
template <typename T>
bool parseNumber(std::string_view s, T& out)
{
    if (s.empty())
        return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

void setModelImageFiller(ModelImageFiller f)
{
    std::lock_guard lock(fillerMutex());
    filler() = std::move(f);
}

bool fillModelImage(SimImage& image, int deviceCode)
{
    // The filler is copied under the lock and run after its release, so a long run blocks nobody
    // and the filler may itself install another one.
    ModelImageFiller f;
    {
        std::lock_guard lock(fillerMutex());
        f = filler();
    }
    if (!f)
        return false;
    f(image, deviceCode);
    return true;
}

// Splits at the first comma into a head (kind, argument, count) and options. For example
// "delay:250@2,fn=4,reg=100-110" gives a 250 ms delay for two requests with function 4 that touch
// registers 100 to 110.
std::optional<Fault> parseFault(const std::string& text)
{
    Fault fault;
    std::string_view rest(text);
    const std::size_t comma = rest.find(',');
    std::string_view head = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // A comma with nothing after it is an error; the option loop applies the same rule to its own
    // commas.
    if (comma != std::string_view::npos && rest.empty())
        return std::nullopt;

    // The count is cut off before the colon is looked for, so "exception:2@3" leaves "exception:2"
    // here and then the argument "2".
    if (const std::size_t at = head.find('@'); at != std::string_view::npos) {
        if (!parseNumber(head.substr(at + 1), fault.count) || fault.count <= 0)
            return std::nullopt;
        head = head.substr(0, at);
    }
    std::string_view arg;
    bool hasArg = false;
    if (const std::size_t colon = head.find(':'); colon != std::string_view::npos) {
        arg = head.substr(colon + 1);
        head = head.substr(0, colon);
        hasArg = true;
    }
    if (head == "noreply" || head == "crc" || head == "wrong-unit") {
        if (hasArg)
            return std::nullopt;
        fault.kind = head == "noreply" ? FaultKind::NoReply
                   : head == "crc"     ? FaultKind::CorruptChecksum
                                       : FaultKind::WrongUnit;
    } else if (head == "echo") {
        if (hasArg)
            return std::nullopt;
        fault.kind = FaultKind::AlterReply;
        fault.alterPdu = [](CByteArray& pdu) {
            // Flips the lowest bit of the last byte, and only when something follows the unit and
            // function bytes.
            if (pdu.size() > 2)
                pdu.back() ^= 1;
        };
    } else if (head == "delay") {
        fault.kind = FaultKind::Delay;
        // A missing argument leaves arg empty, which parseNumber refuses, so a bare "delay" does
        // not parse. The longest delay is ten minutes.
        if (!parseNumber(arg, fault.delayMs) || fault.delayMs > 600000)
            return std::nullopt;
    } else if (head == "exception") {
        fault.kind = FaultKind::Exception;
        unsigned code = 0;
        if (!parseNumber(arg, code) || code > 255)
            return std::nullopt;
        fault.exception = std::uint8_t(code);
    } else {
        return std::nullopt;
    }

    while (!rest.empty()) {
        const std::size_t next = rest.find(',');
        const std::string_view item = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        if (next != std::string_view::npos && rest.empty())
            return std::nullopt;
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = item.substr(0, eq);
        const std::string_view value = item.substr(eq + 1);
        if (key == "fn") {
            if (!parseNumber(value, fault.function) || fault.function == 0)
                return std::nullopt;
        } else if (key == "skip") {
            if (!parseNumber(value, fault.skip) || fault.skip < 0)
                return std::nullopt;
        } else if (key == "reg") {
            const std::size_t dash = value.find('-');
            if (!parseNumber(value.substr(0, dash), fault.first))
                return std::nullopt;
            // A single number is a range of one register; "reg=5-" fails because the part after
            // the dash is empty.
            fault.last = fault.first;
            if (dash != std::string_view::npos &&
                (!parseNumber(value.substr(dash + 1), fault.last) || fault.last < fault.first))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return fault;
}

} // namespace sim
