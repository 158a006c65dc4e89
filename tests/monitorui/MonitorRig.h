/*
 * Stands up what a monitor page needs without a view: the server starts, the link opens to its
 * port, and the document and environment are built for the same context. The outcome of connecting
 * is left in started for the test to assert.
 */
#pragma once

#include "comm/NetPort.h"
#include "comm/RelayLink.h"
#include "model/KVZSetDoc.h"
#include "monitor/MonitorPoller.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"
#include "sim/SimRelay.h"

#include <memory>

// A relay link connected over loopback TCP to a simulated relay of one
// model, a document of that model and the monitor's environment on both.
struct MonitorRig {
    MonitorRig(int code, const char* firmware, const char* option = "L0E0T0D0P0O0")
    {
        sim::Identity id;
        id.typeString = model::DeviceCodeToTypeString(code).toStdString();
        id.firmware = firmware;
        id.optionCode = option;
        ctx = sim::contextOf(code, id);
        sim::setUpModelRelay(relay, ctx, id);
        // The port is read only after start has succeeded, so the order around && matters.
        started = tcp.start() && link.OpenTcp(TcpLine{"127.0.0.1", tcp.port(), 2000, true});
        link.m_bConnected = true;
        link.m_nUnitAddress = 1;
        doc = std::make_unique<CKVZSetDoc>(ctx, host);
        env.link = &link;
        env.doc = doc.get();
        env.model = ctx;
        env.connected = [this] { return link.m_bConnected.load(); };
        env.language = [] { return 0; };
    }
    ~MonitorRig()
    {
        link.Shutdown();
        tcp.stop();
    }

    sim::SimRelay relay{1};
    sim::SimTcpLink tcp{relay};
    CRelayLink link;
    ModelContext ctx;
    DocumentState host;
    std::unique_ptr<CKVZSetDoc> doc;
    // Points into this object, and connected captures this, so a page built on env must be
    // destroyed before the rig.
    monitor::MonitorEnv env;
    bool started = false;
};
