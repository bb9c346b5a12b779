#pragma once

#include "CatalogueTrust.h"
#include "Retrieval.h"
#include "SystemProxy.h"

#include <QEventLoop>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrin {

// The catalogue text from the debug file next to the application (in debug mode, when it is
// there), otherwise from the network: the reachability question first, then one plain HTTPS GET.
//
// The request goes through the same libcurl transfer as the package download (HttpGet): the
// program's User-Agent and no other header of ours, the body taken whatever the HTTP status, the
// peer verified against the system's certificate authorities (and those of the given TLS
// configuration), the system's proxy settings asked for every address on its own, one time-out of
// 5 seconds for the whole exchange, and a body of at most 16 MiB (a longer answer is cut off and
// counts as a failure, so an endless answer cannot exhaust memory). Redirects are followed only to
// https addresses, at most 10 times.
//
// With public keys (the build's by default), the detached minisign signature at the catalogue's
// address + ".minisig" is fetched beside it, within the same time-out and over the same verified
// TLS, and the catalogue counts as obtained only when checkPublishedCatalogue accepts it: signed by
// one of the keys, and neither replayed, expired nor meant for another address (CatalogueTrust.h).
// A CDN can serve a new catalogue with the signature of the one before (or the reverse) for a
// while after an upload: when the signature is refused as not made over the catalogue (a readable
// signature by a trusted key), both are fetched once more with "Cache-Control: no-cache", the
// only other header the program ever sends, and that second pair decides; the log says so.
// The newest signed timestamp accepted is kept in `seen` for the next run. In such a build the
// debug file needs its own signature "KestrinDEBUG.xml.minisig" beside it (signature and expiry
// only; the memory of catalogues seen is neither read nor written for it); without keys it is the
// maker's unchecked local preview. Every refusal is a failure with the reason.
//
// Runs the request on a local event loop, so the caller blocks until it ends; needs a
// QCoreApplication.
class NetworkCatalogueSource : public CatalogueSource {
public:
    // Whether the maker's host can be reached.
    using OnlineProbe = std::function<bool()>;
    // The time now, in Unix seconds.
    using Clock = std::function<qint64()>;

    // `address`: where the catalogue is (the build's address by default). `isOnline`: the
    // reachability question (GlobalMod::AmIOnline when empty). `tls`: the TLS configuration of the
    // request (the system's default, with the system's roots, when empty); a test passes one that
    // also trusts its own certificate authority.
    // `publicKeys`: the minisign public keys (base64 lines) that may sign the catalogue; none: it
    // is not checked. `seen`: the memory of catalogues accepted before (the user's state file when
    // null). `now`: the clock (the system's when empty).
    explicit NetworkCatalogueSource(QUrl address = defaultAddress(), OnlineProbe isOnline = {},
        std::optional<QSslConfiguration> tls = std::nullopt, QStringList publicKeys = buildPublicKeys(),
        std::shared_ptr<FreshnessStore> seen = nullptr, Clock now = {});

    RetrievalResult retrieve(bool debugMode, const QString &appFolder) override;
    void abort() override;

    // https://<catalogue host>/<bucket>/lumora/mac/kestrin/Kestrin.xml, from the build settings.
    static QUrl defaultAddress();
    // The catalogue of `channel` (empty: the release catalogue): "Kestrin-<channel>.xml" beside the
    // release catalogue; under `mirror` (an https address, empty for the maker's host) with the
    // catalogue's path after the mirror's own. Its signature, as always, beside it.
    static QUrl addressFor(const QString &channel, const QUrl &mirror, const QUrl &base = defaultAddress());
    // The reachability question for `address`: the build's probe host for the maker's own
    // address, the address's host for a mirror.
    static OnlineProbe onlineProbeFor(const QUrl &address);
    // A failure of this source names the channel (empty: the release channel) it was fetched for:
    // a missing beta catalogue must not read like an outage.
    void setChannel(const QString &channel) { m_channel = channel; }
    // Which proxy serves an address (the system's settings when empty).
    void setProxies(ProxyResolver proxies) { m_proxies = std::move(proxies); }
    // The build's catalogue as the settings name it: `channel` under `mirror` (addressFor), asking
    // the reachability question of its host, its failures naming the channel.
    static NetworkCatalogueSource forChannel(const QString &channel, const QUrl &mirror);
    // The signed timestamp of the catalogue the last retrieve() obtained from the network, when
    // it had one (the window takes its catalogue through frmMain, which keeps only the text).
    std::optional<qint64> lastSignedTimestamp() const { return m_lastSignedTimestamp; }
    // The keys of the build setting KESTRIN_CATALOGUE_PUBLIC_KEYS.
    static QStringList buildPublicKeys();

    static constexpr qint64 maxCatalogueSize = qint64(16) << 20;
    static constexpr std::chrono::milliseconds timeout { 5000 };

private:
    // Both files, checked; once more past the caches when they are not one pair.
    RetrievalResult fetchChecked();
    // One exchange: the catalogue and (with keys) its signature, checked. `pastCaches` asks every
    // cache on the way for the origin's copy. `mismatch` (when given): the signature was refused as
    // not made over this catalogue.
    RetrievalResult fetch(bool pastCaches, bool *mismatch);
    RetrievalResult readDebugFile(const QString &path) const;
    QUrl signatureAddress() const;
    // The fetched catalogue, once its signature has arrived: obtained or refused, with the notes of
    // the memory of catalogues seen.
    RetrievalResult trusted(QByteArray catalogue, const QByteArray &signature, bool *mismatch) const;

    QUrl m_address;
    QString m_channel;
    OnlineProbe m_isOnline;
    QByteArray m_trustedAuthorities; // PEM, beside the system's store
    QByteArray m_userAgent;
    ProxyResolver m_proxies;
    QStringList m_publicKeys;
    std::shared_ptr<FreshnessStore> m_seen;
    Clock m_now;
    // The loop of the request under way, for abort().
    QPointer<QEventLoop> m_running;
    std::optional<qint64> m_lastSignedTimestamp;
};

// What a catalogue's detached signature is called: its name + ".minisig".
inline constexpr char kSignatureSuffix[] = ".minisig";

// A catalogue file read whole: Obtained with its bytes unchanged, or Failed (errno and message)
// when it is a folder, cannot be opened or read, or is larger than
// NetworkCatalogueSource::maxCatalogueSize.
RetrievalResult readCatalogueFile(const QString &path);

} // namespace kestrin
