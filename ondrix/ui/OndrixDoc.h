#pragma once

#include "chart/Glyndt.h"
#include "ondrix/core/OndrixDocData.h"

class Archive;

// Ondrix's document: the document data and the chart set the waveform view builds.
class COndrixDoc : public COndrixDocData {
public:
    COndrixDoc();
    ~COndrixDoc() override;

    // The document carries only its chart set.
    void Serialize(Archive& ar);

    CFRChart m_frChart;
};
