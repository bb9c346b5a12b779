// A scheduled run that finds updates to offer tells of them with a notification rather than
// putting the window in front of the person's work; their answer brings the window or ends the run.
#include "frmMain.h"

#include <QPointer>

bool frmMain::noticeInstead()
{
    if (!m_services.noticeInstead)
        return false;
    const QPointer<frmMain> self(this);
    const kestrin::NoticeOutcome outcome = m_services.noticeInstead(m_offered, [self](bool showWindow) {
        // The window may have gone meanwhile (a quit, a logout), or a person may have started the
        // program and taken this run over: then the window is theirs and stays.
        if (!self || self->m_closed || !self->m_runModes.isScheduled)
            return;
        if (!showWindow) {
            self->close();
            return;
        }
        // As a person's run: the window stays open once they have seen it.
        self->m_runModes.isSilent = false;
        self->m_runModes.isScheduled = false;
        self->showWindow();
    });
    switch (outcome) {
    case kestrin::NoticeOutcome::ShowWindow:
        return false;
    case kestrin::NoticeOutcome::Wait:
        return true;
    case kestrin::NoticeOutcome::EndQuietly:
        close();
        return true;
    }
    return false;
}
