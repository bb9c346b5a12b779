#pragma once

#include "CheckSchedule.h"
#include "DesktopNotifications.h"
#include "UpdateNotice.h"
#include "frmMain.h"

namespace kestrin {

// The words of the notification in the user's language (or in `language`).
NoticeWords noticeWords(const QString &language = {});

// What a scheduled run with updates to offer does in place of its window: it asks the plain
// decision, posts the notification through the desktop's service and records the set as told.
class ScheduledNotice {
public:
    // How long the run waits for an answer to its notification before it ends quietly.
    static constexpr int kLifeSeconds = 60 * 60;

    // `notifications` must outlive this.
    ScheduledNotice(DesktopNotifications &notifications, ToldSetsFile told = ToldSetsFile(),
        Clock now = &systemClock);

    NoticeOutcome offer(const QList<ProductRow> &offered, NoticeAnswered answered) const;

private:
    DesktopNotifications &m_notifications;
    ToldSetsFile m_told;
    Clock m_now;
};

} // namespace kestrin
