#pragma once

#include "comm/RelayLink.h"
#include "model/DocumentHost.h"
#include "model/ModelContext.h"

#include <QString>

#include <array>

// What the views of the relay's document use of the running program beyond
// the document's host: the setup manager's login, the factory-mode flags,
// the setting-select choice, the default setting file, the kind of line and
// the record lists' sort order. The application implements it on its fields;
// the GUI thread alone calls it.
class ViewHost : public DocumentHost {
public:
    virtual bool IsSetupManagerLoggedIn() const = 0;
    virtual void SetProductionMode(bool on) = 0;
    virtual void SetStopOnError(bool on) = 0;
    // The setting-select dialog's last "for write" choice.
    virtual bool IsSelectForWrite() const = 0;
    virtual void SetSelectForWrite(bool on) = 0;
    virtual QString DefaultSettingFile() const = 0;
    // A serial line in RTU mode: neither TCP nor the modem.
    virtual bool IsDirectRtu() const = 0;
    // Per column of the record lists: sorted ascending.
    virtual std::array<bool, 7>& SortAscending() = 0;
    // The program handles this command id (the view's menu follows it).
    virtual bool HasCommandHandler(int id) const = 0;
};

// A view's way into the program: the model in force (without a document),
// the host and the relay link.
struct ViewContext {
    ModelContext& model;
    ViewHost& host;
    CRelayLink& link;
};
