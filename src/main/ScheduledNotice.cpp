/*
 * Decides whether a scheduled run posts a desktop notification in place of its window, then posts
 * it and records the offered set as told. offer asks decideNotice with the sets already told and
 * the current time. Only a notification that was posted gets recorded, so a run whose post fails
 * shows its window and the set can still be told later.
 */
#include "ScheduledNotice.h"

#include "DebugPrint.h"
#include "ErrorReport.h"
#include "Texts.h"

namespace kestrin {

NoticeWords noticeWords(const QString &language)
{
    return { AppTexts::strUpdatesReadyFor(language), AppTexts::strAnd(language), AppTexts::strAndMore(language),
        AppTexts::strShow(language) };
}

ScheduledNotice::ScheduledNotice(DesktopNotifications &notifications, ToldSetsFile told, Clock now)
    : m_notifications(notifications)
    , m_told(std::move(told))
    , m_now(std::move(now))
{
}

NoticeOutcome ScheduledNotice::offer(const QList<ProductRow> &offered, NoticeAnswered answered) const
{
    const NoticeDecision decision = decideNotice(offered, m_told.read(), m_now());
    switch (decision.verdict) {
    case NoticeVerdict::Nothing:
        // Nothing to notify of means the run carries on as usual and shows its window.
        return NoticeOutcome::ShowWindow;
    case NoticeVerdict::ToldLately:
        GlobalMod::DebugPrint(QStringLiteral("App.Notification: these updates were told of within the last day; "
                                             "the scheduled check ends quietly"));
        return NoticeOutcome::EndQuietly;
    case NoticeVerdict::Notify:
        break;
    }
    const NoticeTexts texts = noticeTexts(offered, noticeWords());
    // The answer callback gets true only when the person chose the notification's action; any
    // other answer gives false.
    const bool posted = m_notifications.post({ texts.title, texts.body, texts.action }, kLifeSeconds,
        [answered = std::move(answered)](NotificationAnswer answer) { answered(answer == NotificationAnswer::Action); });
    // No service took it: the window, as before a notification existed, and nothing recorded.
    if (!posted)
        return NoticeOutcome::ShowWindow;
    // The clock is read again here, after the post, instead of reusing the time the decision was
    // made with.
    m_told.record(decision.set, m_now());
    return NoticeOutcome::Wait;
}

} // namespace kestrin
