/*
 * Adjusts the frequency page after each reset: it words the two current labels by the model's
 * supervision and, for device code 4, fills and locks the Mode box from the stage's record.
 */
#include "settings/ui/protect/elements/FrequencyPage.h"

#include "model/KVZSetDoc.h"
#include "settings/protect/elements/VoltageFrequency.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

using namespace protect;

void CFrequencyPage::AfterElementReset(const settings::PageEnv& env)
{
    const bool under = hasUndercurrentSupervision(env.ctx);
    if (auto* label = qobject_cast<QLabel*>(Control(1010)))
        label->setText(under ? QStringLiteral("Undercurrent Pickup") : QStringLiteral("Overcurrent Pickup"));
    if (auto* label = qobject_cast<QLabel*>(Control(1011)))
        label->setText(under ? QStringLiteral("Undercurrent Block") : QStringLiteral("Overcurrent Block"));

    // Device code 4 keeps a Mode in its records but has no register for it:
    // shown, never edited.
    if (env.ctx.m_nDeviceCode != 4 || !m_pDoc)
        return;
    auto* mode = qobject_cast<QComboBox*>(Control(2139));
    CInfoProtection* group = protectionGroup(*m_pDoc, Sheet().Group());
    if (!mode || !group)
        return;
    const auto& freq = group->m_arrFREQ;
    const int stage = Stage();
    // A stage outside the record array leaves the Mode box as the reset left it.
    if (stage < 0 || stage >= int(freq.size()))
        return;
    {
        // Clearing, filling and selecting would each be able to emit index-change signals, which a
        // connected handler could take for an edit by the user.
        const QSignalBlocker block(mode);
        mode->clear();
        mode->addItems(settings::listEntries(settings::ListId::FrequencyMode, env, false));
        mode->setCurrentIndex(freq[size_t(stage)].m_nMode);
    }
    // Disabling comes on every reset, so an earlier enabling of the box does not last.
    mode->setEnabled(false);
    mode->setVisible(true);
    if (QWidget* label = Control(2623)) {
        label->setVisible(true);
        label->setEnabled(false);
    }
}
