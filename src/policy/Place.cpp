#include "Place.h"

#include "Sha256.h"

namespace kestrin {

double installationPlace(const QByteArray &secret, const QString &productCode, const QString &newVersion)
{
    Sha256 digest;
    digest.add(secret);
    // Lengths first, so that no two (code, version) pairs feed the same bytes.
    const QByteArray code = productCode.toUtf8();
    const QByteArray version = newVersion.toUtf8();
    digest.add(QByteArray::number(code.size()) + ':' + code + QByteArray::number(version.size()) + ':' + version);
    const QByteArray bytes = digest.finish();
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | quint8(bytes[i]);
    return double(bits >> 11) / double(quint64(1) << 53);
}

} // namespace kestrin
