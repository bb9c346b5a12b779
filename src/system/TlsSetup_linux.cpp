#include "TlsSetup.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <sys/stat.h>

#include <cstring>
#include <mutex>

namespace kestrin::tls {

namespace {

struct Cached {
    SystemTrust trust;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec changed {};
    X509_STORE *store = nullptr;
};

std::mutex cacheMutex;
// Kept for the life of the process: freeing it at the exit would race OpenSSL's own clean-up.
Cached *cache = nullptr;

bool sameFile(const Cached &cached, const SystemTrust &trust, const struct stat &status)
{
    return cached.trust.bundle == trust.bundle && cached.trust.folder == trust.folder
        && cached.device == status.st_dev && cached.inode == status.st_ino && cached.size == status.st_size
        && cached.changed.tv_sec == status.st_mtim.tv_sec && cached.changed.tv_nsec == status.st_mtim.tv_nsec;
}

// The store as curl builds it from the same files: the bundle read whole, the folder looked up
// by hash as a certificate is needed, and the same verification flags (trusted certificates
// first, an intermediate in the store may anchor a chain).
X509_STORE *load(const SystemTrust &trust)
{
    X509_STORE *store = X509_STORE_new();
    if (!store)
        return nullptr;
    const QByteArray bundle = trust.bundle.toLocal8Bit();
    if (!bundle.isEmpty() && X509_STORE_load_file(store, bundle.constData()) != 1) {
        X509_STORE_free(store);
        return nullptr;
    }
    const QByteArray folder = trust.folder.toLocal8Bit();
    if (!folder.isEmpty()) {
        X509_LOOKUP *lookup = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir());
        if (!lookup || X509_LOOKUP_add_dir(lookup, folder.constData(), X509_FILETYPE_PEM) != 1) {
            X509_STORE_free(store);
            return nullptr;
        }
    }
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    return store;
}

// The cached store, read again when the bundle has changed; a new reference, or null.
X509_STORE *systemStore(const SystemTrust &trust)
{
    struct stat status {};
    if (trust.bundle.isEmpty() || ::stat(trust.bundle.toLocal8Bit().constData(), &status) != 0)
        status = {};
    const std::lock_guard lock(cacheMutex);
    if (!cache || !sameFile(*cache, trust, status)) {
        X509_STORE *store = load(trust);
        if (!store)
            return nullptr;
        if (!cache)
            cache = new Cached;
        X509_STORE_free(cache->store); // contexts that took it keep their own reference
        *cache = { trust, status.st_dev, status.st_ino, status.st_size, status.st_mtim, store };
    }
    X509_STORE_up_ref(cache->store);
    return cache->store;
}

} // namespace

bool speaksTo(const char *curlTlsLibrary)
{
    return curlTlsLibrary && std::strncmp(curlTlsLibrary, "OpenSSL/", 8) == 0;
}

bool useSystemTrust(void *tlsContext, const SystemTrust &trust)
{
    X509_STORE *store = systemStore(trust);
    if (!store)
        return false;
    SSL_CTX_set_cert_store(static_cast<SSL_CTX *>(tlsContext), store); // takes the reference
    return true;
}

void prepareSystemTrust(const SystemTrust &trust)
{
    X509_STORE_free(systemStore(trust));
}

} // namespace kestrin::tls
