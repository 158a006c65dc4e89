#pragma once

#include "common/Types.h"

#include <QString>

class DocumentHost;
class RelayAccess;
struct ModelContext;

// Identification of the connected relay from its input registers: type
// string (1..12), option code (13..24), firmware (25..28), one character in
// the low byte of each register; CT secondary (2676) on the I6 models.
namespace model {

constexpr int kTypeRegister = 1;
constexpr int kOptionRegister = 13;
constexpr int kFirmwareRegister = 25;
constexpr int kCtSecondaryRegister = 2676;

// The low bytes of the words as text, ended at the first zero byte. With
// trim, trailing '_', blanks, line feeds and carriage returns go, but never
// the first character.
QString RegisterText(const CWordArray& words, bool trim);

// A refused relay or file: the line always, the box only while boxes are on
// (an unattended run must not wait for one).
void Refuse(const DocumentHost& host, const QString& text);

// Device code 0..47 of the relay's type string; -1 when the registers could
// not be read, -2 when the string names no model. Stores the type string.
int DetectDeviceType(ModelContext& ctx, const DocumentHost& host, RelayAccess& relay);
// Whether the relay may be used: without a loaded setting file its model is
// adopted (on the I6 models only once the CT secondary was read); with one,
// it must be the file's model.
bool VerifyDeviceType(ModelContext& ctx, DocumentHost& host, RelayAccess& relay);
// Reads the option code and settles the option fields from it.
bool ReadOptionCode(ModelContext& ctx, const DocumentHost& host, RelayAccess& relay);
// Reads the firmware version into the model state and version texts 1 and 2.
bool ReadMpuVersion(ModelContext& ctx, DocumentHost& host, RelayAccess& relay);
// Reads the CT secondary word; a failure drops the connection unless a
// factory view is active.
bool ReadCtSecondary(ModelContext& ctx, DocumentHost& host, RelayAccess& relay);

} // namespace model
