#pragma once

#include <QByteArray>
#include <QString>

namespace kestrin {

// The installation's place in [0, 1) for one release: a staged release is offered here once its
// share exceeds it. Drawn from the user's secret together with the release (product code and
// version), so that each release has other early installations, and nothing about the machine is
// sent anywhere. Uniform over secrets: the first 53 bits of a SHA-256.
double installationPlace(const QByteArray &secret, const QString &productCode, const QString &newVersion);

} // namespace kestrin
