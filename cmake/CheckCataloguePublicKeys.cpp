// Run at configure time by cmake/CataloguePublicKeys.cmake: checks each argument as a minisign
// public key (base64 of "Ed", an 8-byte key id and a 32-byte Ed25519 key) with libsodium, which
// knows a point of small order (all zero among them) or a key not in canonical form from a usable
// one. Prints one line per key and exits 1 when any key is unusable.
#include <sodium.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (sodium_init() < 0) {
        std::printf("libsodium cannot be set up\n");
        return 1;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const char *text = argv[i];
        unsigned char key[64];
        size_t length = 0;
        const char *end = nullptr;
        const char *problem = nullptr;
        if (sodium_base642bin(key, sizeof key, text, std::strlen(text), nullptr, &length, &end,
                              sodium_base64_VARIANT_ORIGINAL) != 0 ||
            *end != '\0')
            problem = "is not base64 (the key is the second line of a minisign .pub file, \"RW...\")";
        else if (length != 42)
            problem = "is not 42 bytes long, as a minisign public key is";
        else if (key[0] != 'E' || key[1] != 'd')
            problem = "names another algorithm than minisign's \"Ed\"";
        else if (crypto_core_ed25519_is_valid_point(key + 10) != 1)
            problem = "is not a valid Ed25519 public key (a point of small order, or not in canonical form): "
                      "signatures for it could be forged";
        if (problem) {
            std::printf("\"%s\" %s\n", text, problem);
            status = 1;
        } else {
            // The key id as minisign shows it: the 8 bytes as a little-endian number.
            std::printf("key ");
            for (int b = 9; b >= 2; --b)
                std::printf("%02X", key[b]);
            std::printf("\n");
        }
    }
    return status;
}
