#pragma once

#include "CheckSchedule.h"
#include "UserState.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

namespace kestrin {

// The time of the last completed check, in a file of its own in the user's state folder:
//   last-check.json   {"lastCompletedCheck": "2025-05-01T09:30:00Z"}
// A file that cannot be read, or holds no such time, counts as no check (reported): the next
// scheduled run checks, and its record replaces the file.
class LastCheckFile : public LastCheckStore {
public:
    static constexpr char fileName[] = "last-check.json";

    explicit LastCheckFile(UserStateFolder folder = UserStateFolder());

    std::optional<QDateTime> lastCompletedCheck() const override;
    void recordCompletedCheck(const QDateTime &when) override;

private:
    UserStateFolder m_folder;
};

// The file's content for `when` (in UTC, to the second).
QByteArray lastCheckJson(const QDateTime &when);
// The time a file's content holds; none when it is no such document.
std::optional<QDateTime> lastCheckFromJson(const QByteArray &json);

} // namespace kestrin
