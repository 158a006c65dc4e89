/*
 * Runs a settings transfer against a simulated relay and records what both sides did. Transfer
 * turns a device code into an identity, derives the model context from it, sets up the relay and
 * hands a document to the transfer. TestHost answers the transfer's callbacks from fields a test
 * sets beforehand, and counts or logs several of them. After a run the query methods filter the
 * relay's request log by function code and register.
 */
#pragma once

#include "comm/RelayAccess.h"
#include "common/UserMessages.h"
#include "model/DocumentHost.h"
#include "model/Identification.h"
#include "model/KVZSetDoc.h"
#include "settings/SettingTransfer.h"
#include "sim/SimDirectAccess.h"
#include "sim/model/SimModelImage.h"
#include "support/UiRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace settingstest {

using EngineAccess = sim::DirectAccess;

// The application's side of a transfer, on plain fields.
class TestHost : public settings::SettingTransferHost {
public:
    TestHost(ModelContext& ctx, DocumentState& state, RelayAccess& relay, RelayAccess& commandLine)
        : m_ctx(ctx), m_state(state), m_relay(relay), m_command(commandLine)
    {
    }
    bool IsProductionMode() const override { return m_state.m_bProductionMode; }
    bool ShowMessageBoxes() const override { return m_state.m_bShowMessageBoxes; }
    bool IsStopOnError() const override { return m_state.m_bStopOnError; }
    bool ReadCtSecondary() override { return model::ReadCtSecondary(m_ctx, m_state, m_relay); }
    int SendCommitCommand(int reg, std::uint16_t value) override
    {
        return m_command.WriteSingleRegister(reg, value) ? 0 : 9;
    }
    bool SelectWriteParts(settings::WriteChoice& choice) override
    {
        ++m_nSelections;
        // A refused selection is still counted and leaves the caller's choice untouched.
        if (!m_bSelectOk)
            return false;
        choice = m_choice;
        return true;
    }
    void SetSelectForWrite(bool on) override { m_bSelectForWrite = on; }
    bool ConfirmWrite() override
    {
        ++m_nQuestions;
        return m_bAnswerYes;
    }
    QDateTime Now() const override { return m_now; }
    // Only logs the wait, so a test loses no time and can check the lengths asked for.
    void Pause(int ms) override { m_pauses.push_back(ms); }
    void InvalidateView() override { ++m_nInvalidated; }

    ModelContext& m_ctx;
    DocumentState& m_state;
    RelayAccess& m_relay;
    RelayAccess& m_command;
    settings::WriteChoice m_choice;
    bool m_bSelectOk = true;
    bool m_bAnswerYes = true;
    bool m_bSelectForWrite = false;
    int m_nSelections = 0;
    int m_nQuestions = 0;
    int m_nInvalidated = 0;
    std::vector<int> m_pauses;
    // Fixed until a test changes it, so results that depend on the time are repeatable.
    QDateTime m_now{QDate(2024, 5, 17), QTime(13, 45, 7, 250)};
};

// A document of one model against a simulated relay of the same model.
class Transfer {
public:
    explicit Transfer(int code, std::uint16_t ctSecondary = 5, const char* options = "L0E1T2D1P0O1")
    {
        // The order counts: the context is derived from the filled identity, and the relay is set
        // up from both.
        m_id.typeString = model::DeviceCodeToTypeString(code).toStdString();
        m_id.optionCode = options;
        m_id.ctSecondary = ctSecondary;
        m_ctx = sim::contextOf(code, m_id);
        sim::setUpModelRelay(m_relay, m_ctx, m_id);
        m_state.m_bConnected = true;
        m_doc = std::make_unique<CKVZSetDoc>(m_ctx, m_state);
        m_transfer.SetViewDocument(m_doc.get());
        // The lambdas capture this, so a Transfer must stay where it was built; after a move they
        // would still write to the old object.
        QObject::connect(m_doc.get(), &CKVZSetDoc::viewUpdate, [this](int hint) { m_hints.push_back(hint); });
        QObject::connect(m_doc.get(), &CKVZSetDoc::activePageExchange,
                         [this](bool save) { m_exchanges.push_back(save); });
    }

    // Requests of one function code, in order.
    std::vector<sim::Request> requests(std::uint8_t function) const
    {
        std::vector<sim::Request> out;
        for (const auto& r : m_relay.requests())
            if (r.function == function)
                out.push_back(r);
        return out;
    }
    // Values written with function 6 to a register, in order.
    std::vector<std::uint16_t> singleWrites(int reg) const
    {
        std::vector<std::uint16_t> out;
        // A request the relay did not execute is left out here, though requests() still lists it.
        for (const auto& r : requests(6))
            if (r.start == reg && r.executed)
                out.push_back(r.values.at(0));
        return out;
    }
    // The commit commands in order: (register, value).
    std::vector<std::pair<int, std::uint16_t>> commits() const
    {
        std::vector<std::pair<int, std::uint16_t>> out;
        for (const auto& r : requests(6))
            if ((r.start == 506 || r.start == 500) && r.executed)
                out.emplace_back(r.start, r.values.at(0));
        return out;
    }
    // The first request touching a register, or -1.
    int firstRequestIndex(std::uint8_t function, int reg) const
    {
        const auto all = m_relay.requests();
        // A block request matches when the register lies in its span: start 500 with count 3
        // covers 500 to 502 but not 503.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].function == function && reg >= all[i].start && reg < all[i].start + all[i].count)
                return int(i);
        return -1;
    }
    void failRegisters(std::uint8_t function, int first, int last)
    {
        sim::Fault f;
        f.kind = sim::FaultKind::Exception;
        f.function = function;
        // The bounds are cut to 16 bits, so they must lie within 0 to 65535; 65536 would become 0.
        f.first = std::uint16_t(first);
        f.last = std::uint16_t(last);
        m_relay.addFault(f);
    }

    sim::Identity m_id;
    // Bound by reference in m_host before the constructor body fills it, so the host sees the
    // final context.
    ModelContext m_ctx;
    sim::SimRelay m_relay{1};
    EngineAccess m_access{m_relay};
    DocumentState m_state;
    std::unique_ptr<CKVZSetDoc> m_doc;
    // One access plays both relay and command line, so commit commands land in the same log as the
    // settings and their order can be compared. The access must be declared before the host, and
    // both before the transfer.
    TestHost m_host{m_ctx, m_state, m_access, m_access};
    settings::SettingTransfer m_transfer{m_access, m_host};
    std::vector<int> m_hints;
    std::vector<bool> m_exchanges;
};

} // namespace settingstest
