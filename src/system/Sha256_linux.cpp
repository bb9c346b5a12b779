#include "Sha256.h"

#include <openssl/evp.h>

#include <new>

namespace kestrin {

// OpenSSL's EVP interface picks the processor's SHA extensions (or AVX2) at run time; coreutils'
// portable code runs about four times slower on the same machine.
struct Sha256::State {
    EVP_MD_CTX *context = nullptr;
};

namespace {
void begin(EVP_MD_CTX *context)
{
    if (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
}
} // namespace

Sha256::Sha256()
    : m_state(std::make_unique<State>())
{
    m_state->context = EVP_MD_CTX_new();
    if (!m_state->context)
        throw std::bad_alloc();
    begin(m_state->context);
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_state->context);
}

void Sha256::add(const char *data, qsizetype length)
{
    if (length > 0)
        EVP_DigestUpdate(m_state->context, data, size_t(length));
}

QByteArray Sha256::finish()
{
    QByteArray digest(size, Qt::Uninitialized);
    unsigned int written = 0;
    EVP_DigestFinal_ex(m_state->context, reinterpret_cast<unsigned char *>(digest.data()), &written);
    begin(m_state->context);
    return digest;
}

} // namespace kestrin
