#pragma once

#include "appcore/KVZSetApp.h"
#include "model/DocumentHost.h"
#include "model/KVZSetDoc.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kvztest {

// The application connected over loopback TCP to a simulated relay of one
// model, with a document of that model. Suites add their hooks and views.
class ConnectedRelayTest : public ::testing::Test {
protected:
    using RelaySetUp = std::function<void(sim::SimRelay&, const ModelContext&)>;

    // An identity of the model with the given code; the rest as the simulator's default.
    static sim::Identity identityOf(int code)
    {
        sim::Identity id;
        id.typeString = model::DeviceCodeToTypeString(code).toStdString();
        return id;
    }

    // Builds the relay (extra adds behaviour on top of the register image),
    // connects the application's link to it and makes the document.
    void connectRelay(int code, const sim::Identity& id, const RelaySetUp& extra = {})
    {
        const ModelContext ctx = sim::contextOf(code, id);
        sim::setUpModelRelay(m_relay, ctx, id);
        if (extra)
            extra(m_relay, ctx);
        m_link = std::make_unique<sim::SimTcpLink>(m_relay);
        ASSERT_TRUE(m_link->start());

        m_app = std::make_unique<CKVZSetApp>();
        static_cast<ModelContext&>(*m_app) = ctx;
        m_app->m_link.SetRetries(1);
        ASSERT_TRUE(m_app->m_link.OpenTcp(TcpLine{"127.0.0.1", m_link->port(), 1000, true}));
        m_app->m_link.m_bConnected = true;
        m_app->m_link.m_nUnitAddress = 1;
        m_state.m_bConnected = true;
        m_doc = std::make_unique<CKVZSetDoc>(*m_app, m_state);
    }

    // Drops the document, releases the port on the link's thread and stops
    // the relay; views on the document must be gone first.
    void disconnectRelay()
    {
        m_doc.reset();
        if (m_app) {
            m_app->m_link.DetachLine();
            m_app->m_link.m_bConnected = false;
        }
        if (m_link)
            m_link->stop();
        m_app.reset();
    }

    sim::SimRelay m_relay{1};
    std::unique_ptr<sim::SimTcpLink> m_link;
    std::unique_ptr<CKVZSetApp> m_app;
    DocumentState m_state;
    std::unique_ptr<CKVZSetDoc> m_doc;
};

} // namespace kvztest
