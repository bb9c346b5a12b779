#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <optional>

namespace kestrin {

// How the maker's tool asks for the password of a secret key, as minisign asks for it: on the
// terminal without echo when standard input is one; otherwise one line of standard input per
// question (the line end is not part of it), so a release pipeline can pipe the password in
// (keygen asks twice, so it reads two lines).
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    // The password, or nothing when there is none to read (end of input, an error).
    virtual std::optional<QByteArray> ask(const QString &question) = 0;
};

// Standard input, with the questions on `err`.
class StandardInputPasswordPrompt : public PasswordPrompt {
public:
    explicit StandardInputPasswordPrompt(FILE *err);
    std::optional<QByteArray> ask(const QString &question) override;

    // The longest password read, as minisign's.
    static constexpr qsizetype maxLength = 1024;

private:
    FILE *m_err;
};

} // namespace kestrin
