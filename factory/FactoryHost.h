#pragma once

#include <QString>

#include <cstdint>

class CKVZSetDoc;

namespace factory {

enum class Sound { Buzzer, MissionClear };

// File names of the sounds, beside the program.
inline const char* soundFileName(Sound s)
{
    return s == Sound::Buzzer ? "buzzer.wav" : "mission_clear.wav";
}

// What the factory logic needs of the application and the frame: its flags,
// the pauses, the sounds, the serial time-outs, the setting transfers and
// the record routines. The application implements it; tests record. The
// steps and ticks call it on the thread they run on (the relay link's in
// the program).
class FactoryHost {
public:
    virtual ~FactoryHost() = default;

    virtual bool IsConnected() const = 0;
    virtual bool IsProductionMode() const = 0;
    virtual bool IsStopOnError() const = 0;
    // The line is a serial cable with RTU framing.
    virtual bool IsRtuMode() const = 0;
    virtual QString DefaultSettingFile() const = 0;
    // Register 2676 into the model state; reports its own failure.
    virtual bool ReadCtSecondary() = 0;

    virtual void Pause(int ms) = 0;
    // Milliseconds of a steady clock.
    virtual std::int64_t NowMs() const = 0;
    // Plays a sound to its end; does nothing while another one plays or
    // when the file or the device is missing.
    virtual void Play(Sound sound) = 0;
    // Serial time-outs of the line: read and write constants of constantMs.
    virtual void SetSerialTimeouts(std::uint32_t constantMs) = 0;

    // The setting view's transfers on the given document, with the commit.
    virtual bool WriteAndVerifySettings(CKVZSetDoc& doc) = 0;
    virtual bool WriteCommSettings(CKVZSetDoc& doc) = 0;
    // The document took a new setting file: its views rebind.
    virtual void DocumentReloaded(CKVZSetDoc& doc) = 0;

    // Relay files: fetch remote to local; true when the whole file came.
    virtual bool FetchFile(const QString& remote, const QString& local) = 0;
};

} // namespace factory
