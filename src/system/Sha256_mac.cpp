#include "Sha256.h"

#include <CommonCrypto/CommonDigest.h>

namespace kestrin {

// CommonCrypto's SHA-256 is the system's own and uses the processor's acceleration.
struct Sha256::State {
    CC_SHA256_CTX context {};
};

Sha256::Sha256()
    : m_state(std::make_unique<State>())
{
    CC_SHA256_Init(&m_state->context);
}

Sha256::~Sha256() = default;

void Sha256::add(const char *data, qsizetype length)
{
    // CommonCrypto takes 32-bit lengths.
    while (length > 0) {
        const CC_LONG piece = CC_LONG(qMin<qsizetype>(length, qsizetype(1) << 30));
        CC_SHA256_Update(&m_state->context, data, piece);
        data += piece;
        length -= piece;
    }
}

QByteArray Sha256::finish()
{
    QByteArray digest(size, Qt::Uninitialized);
    CC_SHA256_Final(reinterpret_cast<unsigned char *>(digest.data()), &m_state->context);
    CC_SHA256_Init(&m_state->context);
    return digest;
}

} // namespace kestrin
