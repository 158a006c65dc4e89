#pragma once

#include "doctemplate/View.h"
#include "framework/ViewContext.h"
#include "records/ui/RecordPanels.h"

class CKVZSetDoc;
class CSDIMVDocTemplate;

// A view that runs the automatic record download of /aevt or /awav.
class CAutoRecordDownload {
public:
    virtual ~CAutoRecordDownload() = default;
    virtual bool RunAutomaticDownload() = 0;
};

// The record views opened by their commands (event 2830, fault 3134,
// waveform 2833, data logger 2854): a panel over the document's records with
// the frame's Read (2826) and Save (57603) commands. Read is offered while a
// relay is connected; Open and Report are disabled.
class CRecordView : public CView {
    Q_OBJECT
public:
    CRecordView(const ViewContext& ctx, CKVZSetDoc& doc, QWidget* parent = nullptr);

    void OnUpdate(CViewBase* sender, long hint, void* hintObject) override;
    void OnInitialUpdate() override;

protected:
    virtual bool CanRead() const { return true; }
    // Installs the panel and the command rules shared by the views.
    void SetPanel(recordsui::CRecordPanel* panel);
    recordsui::PanelServices Services();

    ViewContext m_ctx;
    CKVZSetDoc& m_doc;
    recordsui::CRecordPanel* m_pPanel = nullptr;
};

class CKVZEventView : public CRecordView, public CAutoRecordDownload {
    Q_OBJECT
public:
    CKVZEventView(const ViewContext& ctx, CKVZSetDoc& doc, recordsui::PanelServices services, QWidget* parent = nullptr);
    QString ViewClassName() const override { return QStringLiteral("CKVZEventView"); }

    bool ReadEvents() { return m_panel->ReadEvents(); }
    bool RunAutomaticDownload() override { return ReadEvents(); }
    recordsui::CEventPanel* Panel() const { return m_panel; }

private:
    recordsui::CEventPanel* m_panel;
};

class CKVZFaultView : public CRecordView {
    Q_OBJECT
public:
    CKVZFaultView(const ViewContext& ctx, CKVZSetDoc& doc, recordsui::PanelServices services, QWidget* parent = nullptr);
    QString ViewClassName() const override { return QStringLiteral("CKVZFaultView"); }

    bool ReadFaults() { return m_panel->ReadFaults(); }
    recordsui::CFaultPanel* Panel() const { return m_panel; }

protected:
    // No fault report on this model: nothing to read.
    bool CanRead() const override { return m_panel->CanRead(); }

private:
    recordsui::CFaultPanel* m_panel;
};

class CKVZWaveformView : public CRecordView, public CAutoRecordDownload {
    Q_OBJECT
public:
    CKVZWaveformView(const ViewContext& ctx, CKVZSetDoc& doc, recordsui::PanelServices services,
                     QWidget* parent = nullptr);
    QString ViewClassName() const override { return QStringLiteral("CKVZWaveformView"); }

    bool ReadWaveformList() { return m_panel->ReadWaveformList(); }
    bool RunAutomaticDownload() override { return ReadWaveformList(); }
    recordsui::CWavePanel* Panel() const { return m_panel; }

private:
    recordsui::CWavePanel* m_panel;
};

class CKVZDataLoggerView : public CRecordView {
    Q_OBJECT
public:
    CKVZDataLoggerView(const ViewContext& ctx, CKVZSetDoc& doc, recordsui::PanelServices services,
                       QWidget* parent = nullptr);
    QString ViewClassName() const override { return QStringLiteral("CKVZDataLoggerView"); }

    recordsui::CDataLogPanel* Panel() const { return m_panel; }

private:
    recordsui::CDataLogPanel* m_panel;
};

// Puts the four record views into the document template.
void InstallRecordViews(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx);

// The services the record views and the monitor sheet's record pages of the
// program use; tests replace them.
using ServicesFactory = std::function<recordsui::PanelServices(const ViewContext&)>;
void SetRecordServicesFactory(ServicesFactory factory);
recordsui::PanelServices RecordServices(const ViewContext& ctx);
