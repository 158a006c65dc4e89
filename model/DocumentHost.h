#pragma once

#include <QString>
#include <QStringList>

// What the document and the relay identification need of the application
// beyond the model state: a few flags and the frame services they call.
// The application implements it on its own fields; DocumentState is the
// plain form for tests and tools.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // A setting file is open; the file then fixes the device code.
    virtual bool IsDocumentLoaded() const = 0;
    // Called after a setting file was opened: marks it loaded and a
    // document created.
    virtual void SetDocumentLoaded() = 0;
    virtual bool ShowMessageBoxes() const = 0;
    // Automatic port search is on (identification then logs less).
    virtual bool IsAutoConnect() const = 0;
    // A port search is probing a port: failures there are expected and
    // stay out of the log.
    virtual bool IsProbing() const { return false; }
    // A factory view is active.
    virtual bool IsProductionMode() const = 0;
    virtual bool IsStopOnError() const = 0;
    virtual bool IsConnected() const = 0;
    // 0 English, 1 Turkish.
    virtual int Language() const = 0;
    // Device-type text of a loaded setting file.
    virtual void SetDeviceText(const QString& text) = 0;
    // Version texts: 1 and 2 the relay's firmware, 3 the loaded file's.
    virtual void SetVersionText(int index, const QString& text) = 0;
    // Version text 3: the firmware the loaded file records.
    virtual QString GetFileFirmwareVersion() const = 0;
    // The main frame's disconnect command.
    virtual void Disconnect() = 0;
    // The main frame refreshes its toolbar after the model changed.
    virtual void UpdateToolbarState() = 0;
};

// DocumentHost on plain fields, with the application's start values.
class DocumentState : public DocumentHost {
public:
    bool IsDocumentLoaded() const override { return m_bDocumentLoaded; }
    void SetDocumentLoaded() override
    {
        m_bDocumentLoaded = true;
        m_bDocumentCreated = true;
    }
    bool ShowMessageBoxes() const override { return m_bShowMessageBoxes; }
    bool IsAutoConnect() const override { return m_bAutoConnect; }
    bool IsProbing() const override { return m_bProbing; }
    bool IsProductionMode() const override { return m_bProductionMode; }
    bool IsStopOnError() const override { return m_bStopOnError; }
    bool IsConnected() const override { return m_bConnected; }
    int Language() const override { return m_nLanguage; }
    void SetDeviceText(const QString& text) override { m_strDeviceText = text; }
    void SetVersionText(int index, const QString& text) override
    {
        if (index >= 0 && index < m_arrVersionTexts.size())
            m_arrVersionTexts[index] = text;
    }
    void Disconnect() override { m_bConnected = false; }
    void UpdateToolbarState() override {}

    QString GetFileFirmwareVersion() const override { return m_arrVersionTexts[3]; }

    bool m_bDocumentLoaded = false;
    bool m_bDocumentCreated = false;
    bool m_bShowMessageBoxes = true;
    bool m_bAutoConnect = false;
    bool m_bProbing = false;
    bool m_bProductionMode = false;
    bool m_bStopOnError = false;
    bool m_bConnected = false;
    int m_nLanguage = 0;
    QString m_strDeviceText;
    QStringList m_arrVersionTexts{QString(), QString(), QString(), QString()};
};
